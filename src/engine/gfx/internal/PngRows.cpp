/*
 * Decodes an in-memory PNG through libpng and hands each row to the sink in one reused buffer.
 * libpng pulls its input through ReadBytes, and the callbacks reach the shared Reader through the
 * pointers registered with the png struct. A libpng failure leaves by longjmp to the setjmp in
 * Decode, which frees the structs and reports the stored message. Without ORBIT_HAVE_LIBPNG,
 * Decode only sets an error and returns false.
 */
#include "engine/gfx/internal/PngRows.h"

#ifdef ORBIT_HAVE_LIBPNG
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>
#endif

namespace engine {

#ifdef ORBIT_HAVE_LIBPNG
namespace {

// Everything the decode changes lives here, behind a pointer libpng holds, so nothing of it
// sits in a register a longjmp would lose.
struct Reader {
  const std::string& bytes;
  size_t at = 0;
  std::string error;
  std::vector<uint8_t> row;
  bool stopped = false;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  // at never passes the end, so the subtraction cannot wrap: with 10 bytes and at 8, a request for
  // 4 exceeds the 2 left and fails before copying.
  if (count > r->bytes.size() - r->at) png_error(png, "truncated");
  std::memcpy(out, r->bytes.data() + r->at, count);
  r->at += count;
}

void OnError(png_structp png, png_const_charp message) {
  static_cast<Reader*>(png_get_error_ptr(png))->error = message ? message : "libpng error";
  // libpng requires that an error handler never returns, hence the jump.
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

}  // namespace

bool PngRows::Available() { return true; }

bool PngRows::Decode(const std::string& bytes, const PngRowSink& sink, std::string& error) {
  Reader reader{bytes, 0, {}, {}, false};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "out of memory";
    return false;
  }
  // png and info are set before this point, so they still hold their values after a jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = reader.error.empty() ? "libpng error" : reader.error;
    return false;
  }
  png_set_read_fn(png, &reader, ReadBytes);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = "interlaced";
    return false;
  }
  // Whatever the file holds comes out as 8-bit RGBA, as SDL_image gives it.
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // Adds an opaque fourth byte only where the pixels have no alpha by now, so a row 100 pixels
  // wide is 400 bytes, as checked below.
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected row layout");
  if (!sink.begin(int(width), int(height))) {
    reader.stopped = true;
  } else {
    reader.row.resize(size_t(width) * 4);
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, reader.row.data(), nullptr);
      sink.row(int(y), reader.row.data());
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (reader.stopped) error = "stopped";
  return !reader.stopped;
}

#else

bool PngRows::Available() { return false; }

bool PngRows::Decode(const std::string&, const PngRowSink&, std::string& error) {
  error = "no libpng in this build";
  return false;
}

#endif

}  // namespace engine
