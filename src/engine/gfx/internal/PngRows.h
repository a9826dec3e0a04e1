#pragma once
// A PNG decoded one row at a time into 8-bit RGBA, so a large picture scaled down on its way
// to the GPU never exists whole at full size in memory. Native builds only (libpng); the
// browser build decodes whole images through SDL_image.
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

struct PngRowSink {
  // The image's size, before any row; false stops the decode.
  std::function<bool(int width, int height)> begin;
  // Row y (0 = top) as width RGBA pixels, straight alpha; the buffer may be changed in place.
  std::function<void(int y, uint8_t* rgba)> row;
};

class PngRows {
 public:
  static bool Available();
  // False with `error` for bytes libpng cannot read, a stopped decode, or an interlaced
  // file (its rows come in several passes: the caller decodes it whole instead).
  static bool Decode(const std::string& bytes, const PngRowSink& sink, std::string& error);
};

}  // namespace engine
