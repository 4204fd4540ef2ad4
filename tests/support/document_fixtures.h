#pragma once
// Documents made on the spot for tests and benchmarks: Word packages written with libzip, PDFs
// and PDFs locked with a password, made per OS (pdf_fixtures_*.cpp).
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace orvane::test {

struct ZipEntry {
  std::string name;
  std::string content;
  bool encrypted = false;  // AES-256 with the password "secret"
};

// Writes a ZIP archive (deflated entries); throws std::runtime_error on failure.
void write_zip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries);

// A Word package whose main part holds `body` inside <w:document><w:body>…</w:body></w:document>.
std::string docx_main_part(const std::string& body);
void write_docx(const std::filesystem::path& path, const std::string& body);

// A PDF with one page per entry, each page's lines drawn as text top to bottom.
void write_pdf(const std::filesystem::path& path, const std::vector<std::vector<std::string>>& pages);
// A one-page PDF holding only shapes: no text to extract, as a scanned page.
void write_image_only_pdf(const std::filesystem::path& path);
// A PDF as write_pdf makes it that opens only with the user password "secret" (Linux: qpdf, AES-256;
// Windows: 40-bit RC4).
void write_locked_pdf(const std::filesystem::path& path, const std::vector<std::vector<std::string>>& pages);

}  // namespace orvane::test
