/*
 * Finds a PNG's size and whether it is 8-bit RGB by decoding the whole picture with libpng. libpng
 * reads from a string_view through read_bytes. on_error stores the message in PngSource and
 * longjmps back to the setjmp in decode, which then returns false. Every row of every interlace
 * pass is read, so truncated or corrupt data fails even when the header is fine. PngSource's
 * destructor frees the libpng structs on every return path.
 */
#include "png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace orvane::standin {
namespace {

struct PngSource {
  std::string_view bytes;
  std::size_t offset = 0;
  std::string error;
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngSource() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

void on_error(png_structp png, png_const_charp message) {
  // The message is copied into the string before the jump.
  static_cast<PngSource*>(png_get_error_ptr(png))->error = message ? message : "not a PNG";
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void read_bytes(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // offset never passes the buffer's size, so the subtraction cannot wrap. A short read raises a
  // libpng error and jumps back out.
  if (source->bytes.size() - source->offset < length) png_error(png, "the picture is cut short");
  std::memcpy(out, source->bytes.data() + source->offset, length);
  source->offset += length;
}

bool decode(PngSource& source, PngSize& size, std::vector<png_byte>& row) {
  if (setjmp(png_jmpbuf(source.png))) return false;
  png_set_read_fn(source.png, &source, read_bytes);
  png_read_info(source.png, source.info);
  size.width = static_cast<int>(png_get_image_width(source.png, source.info));
  size.height = static_cast<int>(png_get_image_height(source.png, source.info));
  size.rgb8 = png_get_color_type(source.png, source.info) == PNG_COLOR_TYPE_RGB &&
              png_get_bit_depth(source.png, source.info) == 8;
  // A plain picture needs 1 pass and an Adam7-interlaced one needs 7; each pass reads height rows.
  int passes = png_set_interlace_handling(source.png);
  png_read_update_info(source.png, source.info);
  // The row buffer is sized only after png_read_update_info, when the row width is final.
  row.resize(png_get_rowbytes(source.png, source.info));
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < size.height; ++y) png_read_row(source.png, row.data(), nullptr);
  png_read_end(source.png, nullptr);
  return true;
}

}  // namespace

std::expected<PngSize, std::string> read_png_size(std::string_view bytes) {
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0)
    return std::unexpected("not a PNG");
  PngSource source;
  source.bytes = bytes;
  source.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, on_error, on_warning);
  if (!source.png) return std::unexpected("out of memory");
  source.info = png_create_info_struct(source.png);
  if (!source.info) return std::unexpected("out of memory");
  PngSize size;
  std::vector<png_byte> row;
  if (!decode(source, size, row)) return std::unexpected(source.error);
  return size;
}

}  // namespace orvane::standin
