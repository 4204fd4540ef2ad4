/*
 * Extracts a DOCX's text by opening the bytes as an in-memory zip archive with libzip. It streams
 * the word/document.xml entry in 64 KiB pieces into DocxXmlText. The entry's size is capped both
 * by its stated size and by the bytes actually read.
 */
#include "prep/documents/docx_reader.h"

#include <zip.h>

#include <array>
#include <memory>

#include "prep/documents/docx_xml_text.h"

namespace orvane::prep {
namespace {

constexpr const char* kMainPart = "word/document.xml";
constexpr std::size_t kPieceBytes = 64 * 1024;

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
  void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
struct ErrorFinisher {
  void operator()(zip_error_t* error) const { zip_error_fini(error); }
};

// ">> 20" turns the byte limit into whole MiB for the message.
std::string too_large() { return "its main part is larger than " + std::to_string(kLargestDocxPart >> 20) + " MiB"; }

}  // namespace

Result<std::string> read_docx_text(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // Finishes the error at scope end; declared before the archive and entry, it is destroyed after
  // both.
  std::unique_ptr<zip_error_t, ErrorFinisher> error_owner(&error);

  // The source only borrows the bytes (no copy, nothing freed).
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) return fail(docx_error(zip_error_strerror(&error)));
  std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
  if (!archive) {
    // After a failed open the source still belongs to the caller; once opened, the archive owns it
    // and zip_discard frees it.
    zip_source_free(source);
    return fail(docx_error(zip_error_strerror(&error)));
  }

  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat(archive.get(), kMainPart, 0, &stat) != 0) {
    return fail(docx_error(zip_error_strerror(zip_get_error(archive.get()))));
  }
  // The stated size is checked first so that an honest large part isn't even started.
  if ((stat.valid & ZIP_STAT_SIZE) && stat.size > kLargestDocxPart) return fail(docx_error(too_large()));

  // Declared after the archive, so it is closed first, as an entry must be before its archive
  // goes.
  std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen(archive.get(), kMainPart, 0));
  if (!entry) return fail(docx_error(zip_error_strerror(zip_get_error(archive.get()))));

  DocxXmlText reader;
  std::array<char, kPieceBytes> piece;
  std::size_t total = 0;
  while (true) {
    const auto got = zip_fread(entry.get(), piece.data(), piece.size());
    if (got < 0) return fail(docx_error(zip_file_strerror(entry.get())));
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
    // Counted as it streams: the stated size may lie.
    if (total > kLargestDocxPart) return fail(docx_error(too_large()));
    if (auto fed = reader.feed({piece.data(), static_cast<std::size_t>(got)}, false); !fed) return fail(fed.error());
  }
  // The closing call with the last flag set lets the reader finish; any error it reports surfaces
  // here.
  if (auto fed = reader.feed({}, true); !fed) return fail(fed.error());
  return reader.take_text();
}

}  // namespace orvane::prep
