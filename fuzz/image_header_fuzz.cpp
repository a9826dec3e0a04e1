// The image header check on any bytes. What it accepts within the size limit decodes to
// exactly the size it read, or fails to decode; it never lets a larger picture through.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <SDL_image.h>

#include "FuzzQuiet.h"
#include "engine/gfx/ImageFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  // SDL makes its per-thread error text on the first error and keeps it: made here, it is
  // not taken for a leak of the first input that fails to decode.
  SDL_SetError("warm up");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  std::optional<engine::ImageHeader> header = engine::ImageFile::ReadHeader({data, size}, error);
  if (!header) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (header->width <= 0 || header->height <= 0) std::abort();
  // Decoding is bounded to small pictures so the fuzzer stays fast.
  if (static_cast<int64_t>(header->width) * header->height > 256 * 256) return 0;
  // Straight to the decoder the game uses, so a disagreement on the size shows here.
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  bool png = header->format == engine::ImageHeader::Format::Png;
  SDL_Surface* surface = png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
  SDL_RWclose(rw);
  if (surface) {
    if (surface->w != header->width || surface->h != header->height) std::abort();
    SDL_FreeSurface(surface);
  }
  return 0;
}
