/*
 * Builds a GtkFileChooserNative for an open or save request, shows it, and hands the chosen path
 * to done. done is moved to the heap, and its pointer travels as the "response" signal's user
 * data. on_response takes ownership back, drops the dialog's reference, and calls done with the
 * path, or with nullopt when the user does not accept.
 */
#include "hosts/gtk/file_chooser.h"

#include <cctype>
#include <memory>
#include <string>

namespace orvane::desktop {
namespace {

// "pdf" -> "*.[pP][dD][fF]": GTK matches patterns with case, and "CV.PDF" is a PDF too.
std::string any_case_pattern(const std::string& extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    auto u = static_cast<unsigned char>(c);
    // The cast to unsigned char keeps isalpha defined for bytes above 127; non-letters are copied
    // as they are, so "mp3" becomes "*.[mM][pP]3".
    if (std::isalpha(u)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(u));
      pattern += static_cast<char>(std::toupper(u));
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Taking the pointer into a unique_ptr frees the heap copy of done when this call returns.
  std::unique_ptr<platform::FileDialogs::Done> done(static_cast<platform::FileDialogs::Done*>(data));
  std::optional<std::string> path;
  // Any other response, such as cancel or closing the dialog, leaves path empty; so does an accept
  // that yields no filename.
  if (response == GTK_RESPONSE_ACCEPT) {
    if (char* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      path = file;
      g_free(file);
    }
  }
  // Releases the reference from gtk_file_chooser_native_new before done runs.
  g_object_unref(dialog);
  (*done)(std::move(path));
}

}  // namespace

void show_file_chooser(GtkWindow* parent, const platform::FileDialogRequest& request,
                       platform::FileDialogs::Done done) {
  bool save = request.kind == platform::FileDialogRequest::Kind::Save;
  GtkFileChooserNative* native = gtk_file_chooser_native_new(
      save ? "Save File" : "Open File", parent, save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
      save ? "_Save" : "_Open", "_Cancel");
  auto* chooser = GTK_FILE_CHOOSER(native);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  // Only local files can be chosen, so gtk_file_chooser_get_filename has a local path to return.
  gtk_file_chooser_set_local_only(chooser, TRUE);
  for (const auto& f : request.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const auto& ext : f.extensions) gtk_file_filter_add_pattern(filter, any_case_pattern(ext).c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // takes the filter
  }
  if (save) {
    // The dialog itself asks before overwriting, so done receives only a path the user confirmed.
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (!request.default_name.empty()) gtk_file_chooser_set_current_name(chooser, request.default_name.c_str());
  }
  // done is copied to the heap so it outlives this call.
  g_signal_connect(native, "response", G_CALLBACK(on_response), new platform::FileDialogs::Done(std::move(done)));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

}  // namespace orvane::desktop
