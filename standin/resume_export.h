#pragma once
// Renders a resume text as a file of the requested format, with real bytes of that format: a
// one-page PDF (the first 60 lines), a DOCX package, HTML, Markdown or plain text.
#include <optional>
#include <string>

namespace orvane::standin {

struct ExportedFile {
  std::string bytes;
  std::string content_type;
};

// None for a format other than "pdf", "docx", "html", "md" or "txt".
std::optional<ExportedFile> export_resume(const std::string& text, const std::string& format, const std::string& title);

}  // namespace orvane::standin
