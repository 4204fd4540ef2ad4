// PDFs for the Linux build: drawn by cairo, locked by qpdf.
#include "support/document_fixtures.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdlib>
#include <stdexcept>

namespace orvane::test {

namespace {

// The width and height of every page, in points.
constexpr double kPageWidth = 595, kPageHeight = 842;  // A4 in points

// The surface goes back through the out-parameter so finish_pdf can finish and destroy it.
cairo_t* start_pdf(const std::filesystem::path& path, cairo_surface_t*& surface) {
  surface = cairo_pdf_surface_create(path.c_str(), kPageWidth, kPageHeight);
  return cairo_create(surface);
}

// The context goes first, then finishing the surface writes the file; its status is read before
// the surface is destroyed, so write errors still surface as an exception.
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
  // Twenty filled bars, 400 by 12 pt, every 30 pt from y 60 to 630, and no text.
  for (int i = 0; i < 20; ++i) {
    cairo_rectangle(cr, 50, 60 + i * 30, 400, 12);
    cairo_fill(cr);
  }
  cairo_show_page(cr);
  finish_pdf(cr, surface);
}

void write_locked_pdf(const std::filesystem::path& path, const std::vector<std::vector<std::string>>& pages) {
  auto plain = path;
  plain += ".plain";
  write_pdf(plain, pages);
  const std::string command =
      "qpdf --encrypt secret owner-secret 256 -- '" + plain.string() + "' '" + path.string() + "'";
  const bool locked = std::system(command.c_str()) == 0;
  // The unlocked copy is removed whether or not qpdf succeeded.
  std::filesystem::remove(plain);
  if (!locked) throw std::runtime_error("qpdf failed: " + command);
}

}  // namespace orvane::test
