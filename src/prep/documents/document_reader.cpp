/*
 * Reads a chosen document in four steps: a size check, a bounded read, the choice of reader by
 * extension, then normalisation of the reader's raw text. Any failure ends the chain with its own
 * sentence.
 */
#include "prep/documents/document_reader.h"

#include <system_error>

#include "core/files.h"
#include "core/text.h"
#include "prep/documents/document_format.h"
#include "prep/documents/docx_reader.h"
#include "prep/documents/pdf_reader.h"
#include "prep/documents/text_normaliser.h"

namespace orvane::prep {
namespace {

// 15 MiB, that is 15 728 640 bytes; both the stated size and the bounded read use it.
constexpr std::uintmax_t kLargestFile = 15 * 1024 * 1024;

Error too_large() { return Error::plain("That file is larger than 15 MB."); }

Result<std::string> read_raw_text(DocumentFormat format, std::string_view bytes) {
  switch (format) {
    case DocumentFormat::Text:
      return text::lossy_utf8(bytes);
    case DocumentFormat::Pdf:
      return read_pdf_text(bytes);
    case DocumentFormat::Docx:
      return read_docx_text(bytes);
  }
  // Reached only for a value outside the three enumerators.
  return fail("Choose a PDF, DOCX or TXT file.");
}

}  // namespace

Result<std::string> read_document_text(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return fail(Error::file(error.message()));
  if (size > kLargestFile) return fail(too_large());

  // The file may have grown since its size was read: the read stops at the limit.
  auto read = files::read_at_most(path, kLargestFile);
  if (!read) return fail(read.error());
  // An empty optional means the file held more than the limit when it was read.
  if (!*read) return fail(too_large());
  const std::string& bytes = **read;

  auto format = document_format(path);
  if (!format) return fail(format.error());
  auto raw = read_raw_text(*format, bytes);
  if (!raw) return fail(raw.error());
  return normalise_document_text(*raw);
}

}  // namespace orvane::prep
