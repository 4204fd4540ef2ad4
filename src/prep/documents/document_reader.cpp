#include "prep/documents/document_reader.h"

namespace orvane::prep {

// FIXME: the format readers and the normalisation replace this placeholder.
Result<std::string> read_document_text(const std::filesystem::path&) {
  return fail("Choose a PDF, DOCX or TXT file.");
}

}  // namespace orvane::prep
