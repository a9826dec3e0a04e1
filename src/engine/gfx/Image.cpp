/*
 * Bounds-checked reads of single pixels and PNG export for CPU images, both treating the buffer as
 * tightly packed rows of width * channels bytes.
 */
#include "engine/gfx/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Log.h"

namespace engine {

std::array<uint8_t, 4> Image::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height || Empty()) return {0, 0, 0, 0};
  // Rows have no padding, so in a 4-wide RGB image pixel (2, 1) starts at byte (1 * 4 + 2) * 3 =
  // 18.
  size_t at = (static_cast<size_t>(y) * width + x) * channels;
  if (at + channels > pixels.size()) return {0, 0, 0, 0};
  return {pixels[at], pixels[at + 1], pixels[at + 2], channels == 4 ? pixels[at + 3] : uint8_t{255}};
}

bool Image::SavePng(const std::string& path) const {
  if (Empty() || (channels != 3 && channels != 4) ||
      pixels.size() < static_cast<size_t>(width) * height * channels) {
    LogError("image save-png empty-or-malformed " + path);
    return false;
  }
  // Byte order R,G,B(,A) in memory is RGB24 / ABGR8888 on little-endian, named by SDL's "byte" aliases.
  Uint32 format = channels == 4 ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
  // The surface borrows the pixel buffer instead of copying it, so `pixels` must stay put until
  // SDL_FreeSurface, which leaves the buffer itself alone.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(pixels.data()), width, height, channels * 8, width * channels, format);
  if (!surface) {
    LogError(std::string("image save-png surface ") + SDL_GetError());
    return false;
  }
  int rc = IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  if (rc != 0) {
    LogError("image save-png failed " + path + " " + IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
