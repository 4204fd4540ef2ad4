// The platform pickers behind the pages' file dialogs on the test desktop's X display, driven as a
// user would: the dialog is found among the windows, given a file, then accepted or cancelled.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "hosts/gtk/file_chooser.h"
#include "support/temp_dir.h"

namespace orvane::desktop {
namespace {

using namespace std::chrono_literals;
using Answer = std::optional<std::string>;

// Pumps the default GLib main context until `done` holds or `limit` runs out, then returns one
// last check of `done`, so a predicate that became true on the final iteration still counts.
template <class Pred>
bool run_until(Pred done, std::chrono::milliseconds limit = 20s) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  // `g_main_context_iteration` blocks until some source fires, so this 20 ms ticker wakes it often
  // enough to recheck the deadline when nothing else happens; it is removed before returning.
  guint tick = g_timeout_add(
      20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (!done() && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
  g_source_remove(tick);
  return done();
}

// Polls the toplevel windows until a visible file chooser dialog exists and returns it, or null
// after the 20 s default; if several are visible, the last one in the list wins.
GtkFileChooser* open_chooser() {
  GtkFileChooser* found = nullptr;
  run_until([&found] {
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
      if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
        found = GTK_FILE_CHOOSER(w->data);
    // Frees only the list: the toplevel windows it points to are not referenced by it.
    g_list_free(windows);
    return found != nullptr;
  });
  return found;
}

// Runs the filter on a file described by its display name alone, so the tests can check patterns
// such as "CV.PDF" against a "pdf" extension without any file on disk.
bool filter_takes(GtkFileFilter* filter, const char* name) {
  GtkFileFilterInfo info{};
  info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
  info.display_name = name;
  return gtk_file_filter_filter(filter, &info) != FALSE;
}

class FileChooser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run inside scripts/test-env)";
    // Static, so `gtk_init_check` runs once per process and later tests reuse its result.
    static bool ready = gtk_init_check(nullptr, nullptr);
    ASSERT_TRUE(ready) << "GTK could not open the display";
    parent_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_show(parent_);
  }
  void TearDown() override {
    if (parent_) gtk_widget_destroy(parent_);
  }
  GtkWidget* parent_ = nullptr;
};

TEST_F(FileChooser, OpenOffersTheFiltersWhateverTheLetterCaseAndReturnsTheChosenFile) {
  test::TempDir dir;
  auto cv = (dir / "CV.PDF").string();
  test::write_file(cv, "%PDF-1.4");

  // The outer optional tells "callback not called yet" from a call that delivered no file.
  std::optional<Answer> answer;
  platform::FileDialogRequest request{platform::FileDialogRequest::Kind::Open, {{"Resume", {"pdf", "docx"}}}, ""};
  show_file_chooser(GTK_WINDOW(parent_), request, [&answer](Answer a) { answer = std::move(a); });

  GtkFileChooser* chooser = open_chooser();
  ASSERT_NE(chooser, nullptr);
  // The returned list is new but its filters belong to the chooser, so the list is freed while
  // `resume` stays usable.
  GSList* filters = gtk_file_chooser_list_filters(chooser);
  ASSERT_EQ(g_slist_length(filters), 1u);
  auto* resume = GTK_FILE_FILTER(filters->data);
  g_slist_free(filters);
  EXPECT_STREQ(gtk_file_filter_get_name(resume), "Resume");
  EXPECT_TRUE(filter_takes(resume, "CV.PDF"));
  EXPECT_TRUE(filter_takes(resume, "cv.docx"));
  EXPECT_FALSE(filter_takes(resume, "cv.txt"));
  EXPECT_FALSE(filter_takes(resume, "cv.pdf.txt"));

  // The chooser applies the new filename asynchronously, so the test waits until it reads back the
  // same path before accepting.
  gtk_file_chooser_set_filename(chooser, cv.c_str());
  ASSERT_TRUE(run_until([&] {
    char* chosen = gtk_file_chooser_get_filename(chooser);
    bool same = chosen && cv == chosen;
    g_free(chosen);
    return same;
  }));
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  // The answer callback is delivered from the main loop, so the loop must run after the response.
  ASSERT_TRUE(run_until([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, Answer(cv));
}

TEST_F(FileChooser, SaveProposesTheNameAndACancelAnswersNothing) {
  std::optional<Answer> answer;
  platform::FileDialogRequest request{
      platform::FileDialogRequest::Kind::Save, {{"Word (DOCX)", {"docx"}}}, "jane-doe-orvane.docx"};
  show_file_chooser(GTK_WINDOW(parent_), request, [&answer](Answer a) { answer = std::move(a); });

  GtkFileChooser* chooser = open_chooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_SAVE);
  char* name = gtk_file_chooser_get_current_name(chooser);
  EXPECT_STREQ(name, "jane-doe-orvane.docx");
  g_free(name);

  // Cancel must reach the callback as an empty answer, making `answer` hold `std::nullopt` inside.
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
  ASSERT_TRUE(run_until([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, std::nullopt);
}

}  // namespace
}  // namespace orvane::desktop
