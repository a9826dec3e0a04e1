#pragma once
// Image files read by path, checked before they are decoded: only regular files, only PNG
// and JPEG, and only up to kMaxSide pixels on a side, so a small file that inflates to
// gigabytes (a decompression bomb) is refused from its header alone.
#include <SDL_surface.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace engine {

struct ImageHeader {
  enum class Format { Png, Jpeg };
  Format format = Format::Png;
  int width = 0;
  int height = 0;
};

class ImageFile {
 public:
  static constexpr int kMaxSide = 4096;
  static constexpr uint64_t kMaxFileBytes = 32u * 1024u * 1024u;

  // The format and size the header gives; nullopt with `error` for anything else, a size
  // of 0 included. Reads no further than the header.
  static std::optional<ImageHeader> ReadHeader(std::span<const uint8_t> bytes, std::string& error);
  // The whole file and its header, refused (false, `error`) when it is not a regular file,
  // not PNG or JPEG, or over the size limit.
  static bool Read(const std::string& path, std::string& bytes, ImageHeader& header,
                   std::string& error);
  // Decodes bytes that Read accepted with the loader of the format their header named,
  // never by sniffing. Null with `error`.
  static SDL_Surface* Decode(const std::string& bytes, const ImageHeader& header, std::string& error);
};

}  // namespace engine
