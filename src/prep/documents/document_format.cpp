/*
 * Picks the reader from the text after the file name's last dot, lowercased for ASCII letters
 * only.
 */
#include "prep/documents/document_format.h"

#include <string>

#include "core/files.h"

namespace orvane::prep {

Result<DocumentFormat> document_format(const std::filesystem::path& path) {
  const std::string name = files::path_to_utf8(path.filename());
  const auto dot = name.rfind('.');
  // Examples: "CV.Final.PDF" gives "pdf", while "notes" has no dot and gives an empty extension,
  // which falls through to the last refusal.
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (extension == "txt" || extension == "md") return DocumentFormat::Text;
  if (extension == "pdf") return DocumentFormat::Pdf;
  if (extension == "docx") return DocumentFormat::Docx;
  if (extension == "doc") return fail("Old .doc files aren't supported. Save it as .docx or PDF in Word first.");
  return fail("Choose a PDF, DOCX or TXT file.");
}

}  // namespace orvane::prep
