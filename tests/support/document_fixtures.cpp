#include "support/document_fixtures.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <zip.h>

#include <cstdlib>
#include <stdexcept>

namespace orvane::test {

void write_zip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("zip_open failed");
  for (const auto& entry : entries) {
    // libzip reads the buffers at zip_close; `entries` outlives it.
    zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
    const auto index = source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_OVERWRITE) : -1;
    if (index < 0) {
      if (source) zip_source_free(source);
      zip_discard(archive);
      throw std::runtime_error("zip_file_add failed");
    }
    if (entry.encrypted && zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, "secret") != 0) {
      zip_discard(archive);
      throw std::runtime_error("zip_file_set_encryption failed");
    }
  }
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
  write_zip(path, {{"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
                   {"word/document.xml", docx_main_part(body)}});
}

namespace {

constexpr double kPageWidth = 595, kPageHeight = 842;  // A4 in points

cairo_t* start_pdf(const std::filesystem::path& path, cairo_surface_t*& surface) {
  surface = cairo_pdf_surface_create(path.c_str(), kPageWidth, kPageHeight);
  return cairo_create(surface);
}

void finish_pdf(cairo_t* cr, cairo_surface_t* surface) {
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const auto status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(cairo_status_to_string(status));
}

}  // namespace

void write_pdf(const std::filesystem::path& path, const std::vector<std::vector<std::string>>& pages) {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = start_pdf(path, surface);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  for (const auto& lines : pages) {
    double y = 60;
    for (const auto& line : lines) {
      cairo_move_to(cr, 50, y);
      cairo_show_text(cr, line.c_str());
      y += 16;
    }
    cairo_show_page(cr);
  }
  finish_pdf(cr, surface);
}

void write_image_only_pdf(const std::filesystem::path& path) {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = start_pdf(path, surface);
  for (int i = 0; i < 20; ++i) {
    cairo_rectangle(cr, 50, 60 + i * 30, 400, 12);
    cairo_fill(cr);
  }
  cairo_show_page(cr);
  finish_pdf(cr, surface);
}

void encrypt_pdf(const std::filesystem::path& from, const std::filesystem::path& to) {
  const std::string command = "qpdf --encrypt secret owner-secret 256 -- '" + from.string() + "' '" + to.string() + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("qpdf failed: " + command);
}

}  // namespace orvane::test
