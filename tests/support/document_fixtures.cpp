/*
 * Builds ZIP archives with libzip from in-memory entries, optionally AES-256 encrypted, and on top
 * of that minimal Word packages: the body wrapped in a document element, with only a content-types
 * part and the main part. Failures at any step discard the archive and throw.
 */
#include "support/document_fixtures.h"

#include <zip.h>

#include <stdexcept>

#include "core/files.h"

namespace orvane::test {

void write_zip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
  int error = 0;
  zip_t* archive = zip_open(files::path_for_c(path).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("zip_open failed");
  for (const auto& entry : entries) {
    // libzip reads the buffers at zip_close; `entries` outlives it.
    zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
    // A null source or a failed add both lead to the error path; the source is freed there only
    // because it never joined the archive.
    const auto index = source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_OVERWRITE) : -1;
    if (index < 0) {
      if (source) zip_source_free(source);
      zip_discard(archive);
      throw std::runtime_error("zip_file_add failed");
    }
    if (entry.encrypted &&
        zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, "secret") != 0) {
      zip_discard(archive);
      throw std::runtime_error("zip_file_set_encryption failed");
    }
  }
  // The file is written only at close; on failure the archive is still open and must be discarded.
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    throw std::runtime_error("zip_close failed");
  }
}

std::string docx_main_part(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
         body + "</w:body></w:document>";
}

void write_docx(const std::filesystem::path& path, const std::string& body) {
  write_zip(path,
            {{"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"}, {"word/document.xml", docx_main_part(body)}});
}

}  // namespace orvane::test
