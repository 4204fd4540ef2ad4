#include "prep/documents/pdf_reader.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <climits>
#include <exception>
#include <memory>
#include <mutex>

namespace orvane::prep {
namespace {

// Messages of the extractor on this thread while a read is running; null otherwise (messages of
// other poppler users are dropped rather than printed).
thread_local std::string* t_extractor_error = nullptr;

// poppler's messages read "error: {text}" or "error ({offset}): {text}"; the user gets the text.
// The last message wins, except that a warning ("… (continuing anyway)") doesn't replace a message
// that says what went wrong.
void keep_extractor_message(const std::string& message, void*) {
  if (!t_extractor_error) return;
  std::string_view text(message);
  if (const auto colon = text.find(": "); colon != std::string_view::npos) text.remove_prefix(colon + 2);
  constexpr std::string_view kWarning = " (continuing anyway)";
  const bool warning = text.ends_with(kWarning);
  if (warning) text.remove_suffix(kWarning.size());
  if (!warning || t_extractor_error->empty()) *t_extractor_error = std::string(text);
}

void install_message_hook() {
  static std::once_flag once;
  std::call_once(once, [] { poppler::set_debug_error_function(&keep_extractor_message, nullptr); });
}

Error pdf_error(std::string_view detail) {
  return Error::plain("Could not read this PDF (" + std::string(detail) + "). Try saving it as DOCX or text.");
}

// Collects the extractor's messages on this thread for one read.
class MessageScope {
 public:
  MessageScope() { t_extractor_error = &message_; }
  ~MessageScope() { t_extractor_error = nullptr; }
  MessageScope(const MessageScope&) = delete;
  MessageScope& operator=(const MessageScope&) = delete;
  std::string message_or(std::string_view fallback) const {
    return message_.empty() ? std::string(fallback) : message_;
  }

 private:
  std::string message_;
};

Result<std::string> extract(std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return fail(pdf_error("the file is too large"));
  // One PDF at a time: documents share the extractor's colour-management state, which is not safe
  // to use from two threads at once.
  static std::mutex extractor;
  std::lock_guard lock(extractor);
  MessageScope messages;
  std::unique_ptr<poppler::document> document(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  if (!document) return fail(pdf_error(messages.message_or("the file is damaged")));
  if (document->is_locked()) return fail(pdf_error("the file is protected by a password"));

  std::string text;
  const int pages = document->pages();
  for (int i = 0; i < pages; ++i) {
    std::unique_ptr<poppler::page> page(document->create_page(i));
    if (!page) return fail(pdf_error(messages.message_or("page " + std::to_string(i + 1) + " is damaged")));
    const auto utf8 = page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
    std::string_view page_text(utf8.data(), utf8.size());
    // The extractor ends a page with a form feed; the next page simply starts a new line. Its line
    // ends are CR LF in the Windows build, so a trailing CR goes too (else CR LF CR LF would make a
    // blank line between pages).
    while (page_text.ends_with('\f') || page_text.ends_with('\n') || page_text.ends_with('\r'))
      page_text.remove_suffix(1);
    text += page_text;
    text += '\n';
  }
  return text;
}

}  // namespace

Result<std::string> read_pdf_text(std::string_view bytes) {
  install_message_hook();
  try {
    return extract(bytes);
  } catch (const std::exception& e) {
    return fail(pdf_error(e.what()));
  }
}

}  // namespace orvane::prep
