/*
 * Turns a captured BGRX screen into a PNG data URL. reduce_to_rgb samples every f-th pixel into
 * packed RGB, encode_png writes that through libpng into an in-memory string, and capture_data_url
 * chains capture, reduction, encoding and Base64. libpng reports errors through callbacks that
 * store the message in PngWriter and longjmp back into write_png. fnv1a hashes bytes for the
 * screen answer cache.
 */
#include "screen/screenshot.h"

#include <png.h>

#include <csetjmp>

#include "core/base64.h"

namespace orvane::screen {
namespace {

struct PngWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string error;
  std::string out;
  // Frees the libpng structures on every exit from encode_png, including the error paths.
  ~PngWriter() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

void on_png_error(png_structp png, png_const_charp message) {
  auto* writer = static_cast<PngWriter*>(png_get_error_ptr(png));
  writer->error = message ? message : "PNG encoding failed";
  // png_longjmp does not return: control resumes at the setjmp in write_png, which then returns
  // false with the message already stored.
  png_longjmp(png, 1);
}

// Warnings are ignored, so encoding continues past them.
void on_png_warning(png_structp, png_const_charp) {}

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* writer = static_cast<PngWriter*>(png_get_io_ptr(png));
  // Each block of compressed output is appended to the writer's string.
  writer->out.append(reinterpret_cast<const char*>(data), length);
}

// libpng reports errors by longjmp back here; everything this frame touches lives in the writer,
// outside it, so nothing is left half-destroyed.
bool write_png(PngWriter& writer, const RgbImage& image) {
  // setjmp returns nonzero only when on_png_error jumps back here.
  if (setjmp(png_jmpbuf(writer.png))) return false;
  png_set_write_fn(writer.png, &writer, append_bytes, nullptr);
  // Bit depth 8 with RGB colour type matches RgbImage's 3 bytes per pixel.
  png_set_IHDR(writer.png, writer.info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
               8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Screens are mostly flat areas and text: fast compression already shrinks them well.
  png_set_compression_level(writer.png, 3);
  png_write_info(writer.png, writer.info);
  for (int y = 0; y < image.height; ++y)
    png_write_row(writer.png, image.rgb.data() + static_cast<std::size_t>(y) * image.width * 3);
  png_write_end(writer.png, nullptr);
  return true;
}

}  // namespace

// Rounds up: width 1024 gives 1, 1025 gives 2, and 2560 gives (2560 + 1023) / 1024 = 3.
int reduction_factor(int width) { return width <= kTargetWidth ? 1 : (width + kTargetWidth - 1) / kTargetWidth; }

RgbImage reduce_to_rgb(const platform::ScreenPixels& pixels) {
  const int f = reduction_factor(pixels.width);
  // For example, 2560×1440 with factor 3 becomes 853×480, dropping the leftover columns and rows.
  RgbImage image{pixels.width / f, pixels.height / f, {}};
  image.rgb.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
  std::uint8_t* out = image.rgb.data();
  for (int y = 0; y < image.height; ++y) {
    // Reads source row y × f, taking the source rows as width × 4 bytes apart.
    const std::uint8_t* row = pixels.bgrx.data() + static_cast<std::size_t>(y) * f * pixels.width * 4;
    for (int x = 0; x < image.width; ++x, out += 3) {
      const std::uint8_t* p = row + static_cast<std::size_t>(x) * f * 4;
      // Swaps BGRX to RGB: source byte 2 is red and byte 0 is blue; the fourth byte is skipped.
      out[0] = p[2];
      out[1] = p[1];
      out[2] = p[0];
    }
  }
  return image;
}

Result<std::string> encode_png(const RgbImage& image) {
  PngWriter writer;
  writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, on_png_error, on_png_warning);
  if (!writer.png) return fail(std::string("Could not start the PNG encoder."));
  writer.info = png_create_info_struct(writer.png);
  // Both set-up failures give the same sentence.
  if (!writer.info) return fail(std::string("Could not start the PNG encoder."));
  if (!write_png(writer, image)) return fail(writer.error);
  return std::move(writer.out);
}

std::uint64_t fnv1a(std::string_view bytes) {
  // The standard 64-bit FNV offset basis and prime: each byte is XOR-ed in, then the hash is
  // multiplied, wrapping modulo 2^64.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

Result<std::string> capture_data_url(const CaptureScreen& capture) {
  auto pixels = capture();
  if (!pixels) return fail(pixels.error());
  auto png = encode_png(reduce_to_rgb(*pixels));
  if (!png) return fail(png.error());
  // The Base64 of the PNG bytes follows the data URL prefix directly.
  return std::string(kPngDataUrlPrefix) + base64::encode(*png);
}

}  // namespace orvane::screen
