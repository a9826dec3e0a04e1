#include "engine/gfx/ImageFile.h"

#include <SDL_image.h>

#include <algorithm>

#include "engine/core/AtomicFile.h"

namespace engine {
namespace {

uint32_t Be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}
unsigned Be16(const uint8_t* p) { return unsigned{p[0]} << 8 | unsigned{p[1]}; }

std::optional<ImageHeader> PngHeader(std::span<const uint8_t> b, std::string& error) {
  // Signature, then the first chunk must be IHDR of 13 bytes: width, height, ...
  if (b.size() < 24 || Be32(&b[8]) != 13 || !std::equal(b.begin() + 12, b.begin() + 16, "IHDR")) {
    error = "PNG without its IHDR header";
    return std::nullopt;
  }
  uint32_t w = Be32(&b[16]), h = Be32(&b[20]);
  if (w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX) {
    error = "PNG of size " + std::to_string(w) + "x" + std::to_string(h);
    return std::nullopt;
  }
  // Every chunk must fit in the file, up to IEND. The decoder's reader ignores the end of
  // the data: a chunk that claims gigabytes keeps it summing for seconds, and a file without
  // its IEND makes it read the same stale bytes for ever.
  for (size_t at = 8;;) {
    if (b.size() - at < 12) {
      error = "PNG cut short (no IEND)";
      return std::nullopt;
    }
    uint32_t length = Be32(&b[at]);
    if (length > INT32_MAX || length > b.size() - at - 12) {
      error = "PNG chunk runs past the end of the file";
      return std::nullopt;
    }
    if (std::equal(b.begin() + at + 4, b.begin() + at + 8, "IEND")) break;
    at += 12 + size_t{length};
  }
  return ImageHeader{ImageHeader::Format::Png, static_cast<int>(w), static_cast<int>(h)};
}

// Walks the marker segments the way the decoder does, to the first frame header (SOFn).
std::optional<ImageHeader> JpegHeader(std::span<const uint8_t> b, std::string& error) {
  size_t at = 2;
  for (;;) {
    // Stray bytes before a marker are skipped, as the decoder does; 0xFF may repeat as fill.
    while (at < b.size() && b[at] != 0xFF) ++at;
    while (at < b.size() && b[at] == 0xFF) ++at;
    if (at >= b.size()) break;
    uint8_t marker = b[at++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA) break;  // image data before any frame header
    if (at + 2 > b.size()) break;
    unsigned length = Be16(&b[at]);
    if (length < 2) break;
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 8 || at + 7 > b.size()) break;
      unsigned h = Be16(&b[at + 3]), w = Be16(&b[at + 5]);
      if (w == 0 || h == 0) {
        error = "JPEG of size " + std::to_string(w) + "x" + std::to_string(h);
        return std::nullopt;
      }
      return ImageHeader{ImageHeader::Format::Jpeg, static_cast<int>(w), static_cast<int>(h)};
    }
    at += length;
  }
  error = "JPEG without a frame header";
  return std::nullopt;
}

}  // namespace

std::optional<ImageHeader> ImageFile::ReadHeader(std::span<const uint8_t> b, std::string& error) {
  static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() >= 8 && std::equal(b.begin(), b.begin() + 8, kPng)) return PngHeader(b, error);
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return JpegHeader(b, error);
  error = "not a PNG or JPEG file";
  return std::nullopt;
}

bool ImageFile::Read(const std::string& path, std::string& bytes, ImageHeader& header,
                     std::string& error) {
  bool missing = false;
  if (!AtomicFile::Read(path, bytes, error, missing, kMaxFileBytes)) return false;
  std::optional<ImageHeader> h = ReadHeader(
      {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, error);
  if (!h) return false;
  if (h->width > kMaxSide || h->height > kMaxSide) {
    error = "too large " + std::to_string(h->width) + "x" + std::to_string(h->height) +
            " (at most " + std::to_string(kMaxSide) + " on a side)";
    return false;
  }
  header = *h;
  return true;
}

SDL_Surface* ImageFile::Decode(const std::string& bytes, const ImageHeader& header,
                               std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return nullptr;
  }
  // The format's own loader: IMG_Load* sniffs, and bytes that start as a JPEG but hold
  // "<svg" would be drawn as a picture of any size.
  SDL_Surface* surface = header.format == ImageHeader::Format::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
  SDL_RWclose(rw);
  if (!surface) {
    error = IMG_GetError();
    return nullptr;
  }
  if (surface->w != header.width || surface->h != header.height) {
    error = "decoded size differs from the header";
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

}  // namespace engine
