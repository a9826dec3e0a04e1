#include "engine/gfx/Texture.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/gfx/ImageFile.h"

namespace engine {
namespace {

// Flips rows and premultiplies in one pass: source top-first straight, result bottom-first.
std::vector<uint8_t> ToPremultipliedBottomUp(const uint8_t* rgba, int width, int height,
                                             size_t pitch) {
  std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = rgba + static_cast<size_t>(height - 1 - y) * pitch;
    uint8_t* dst = out.data() + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) {
      unsigned a = src[x * 4 + 3];
      // (c * a + 127) / 255, rounded, without a division per channel.
      for (int c = 0; c < 3; ++c) {
        unsigned v = src[x * 4 + c] * a + 128;
        dst[x * 4 + c] = static_cast<uint8_t>((v + (v >> 8)) >> 8);
      }
      dst[x * 4 + 3] = static_cast<uint8_t>(a);
    }
  }
  return out;
}

int MaxTextureSize() {
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  return size > 0 ? size : 2048;
}

}  // namespace

std::shared_ptr<Texture> Texture::Upload(const uint8_t* pixels, int width, int height,
                                         std::string name, Filter filter) {
  auto texture = std::shared_ptr<Texture>(new Texture());
  texture->width_ = std::max(width, 1);
  texture->height_ = std::max(height, 1);
  texture->name_ = std::move(name);
  glGenTextures(1, &texture->id_);
  glBindTexture(GL_TEXTURE_2D, texture->id_);
  GLint glFilter = filter == Filter::Linear ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter);
  // Non-power-of-two textures in ES 2.0 need clamping and no mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->width_, texture->height_, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, pixels);
  return texture;
}

std::shared_ptr<Texture> Texture::FromPixels(const uint8_t* rgba, int width, int height,
                                             std::string name, Filter filter) {
  if (!rgba || width <= 0 || height <= 0) {
    LogError("texture bad-pixels " + name);
    return Placeholder();
  }
  auto premultiplied = ToPremultipliedBottomUp(rgba, width, height, static_cast<size_t>(width) * 4);
  return Upload(premultiplied.data(), width, height, std::move(name), filter);
}

std::shared_ptr<Texture> Texture::CreateEmpty(int width, int height, std::string name,
                                              Filter filter) {
  return Upload(nullptr, width, height, std::move(name), filter);
}

std::shared_ptr<Texture> Texture::Placeholder() {
  constexpr int kSize = 64, kCell = 8;
  std::vector<uint8_t> pixels(kSize * kSize * 4, 255);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      bool magenta = ((x / kCell) + (y / kCell)) % 2 == 0;
      uint8_t* p = &pixels[(y * kSize + x) * 4];
      p[0] = magenta ? 255 : 0;
      p[1] = 0;
      p[2] = magenta ? 255 : 0;
    }
  auto texture = Upload(pixels.data(), kSize, kSize, "placeholder", Filter::Nearest);
  texture->placeholder_ = true;
  return texture;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
  std::string bytes, error;
  ImageHeader header;
  SDL_Surface* loaded = nullptr;
  if (ImageFile::Read(path, bytes, header, error)) loaded = ImageFile::Decode(bytes, header, error);
  if (!loaded) {
    LogError("texture load-failed " + path + " (" + error + ")");
    return Placeholder();
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    LogError("texture convert-failed " + path + " " + SDL_GetError());
    return Placeholder();
  }
  int maxSize = MaxTextureSize();
  if (rgba->w > maxSize || rgba->h > maxSize) {
    LogError("texture too-large " + path + " " + std::to_string(rgba->w) + "x" +
             std::to_string(rgba->h));
    SDL_FreeSurface(rgba);
    return Placeholder();
  }
  SDL_LockSurface(rgba);
  auto premultiplied = ToPremultipliedBottomUp(static_cast<const uint8_t*>(rgba->pixels), rgba->w,
                                               rgba->h, static_cast<size_t>(rgba->pitch));
  SDL_UnlockSurface(rgba);
  int width = rgba->w, height = rgba->h;
  SDL_FreeSurface(rgba);
  return Upload(premultiplied.data(), width, height, path, Filter::Linear);
}

Texture::~Texture() {
  if (id_) glDeleteTextures(1, &id_);
}

void Texture::UpdateRegion(int x, int y, int width, int height, const uint8_t* pixels) {
  if (!pixels || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > width_ ||
      y + height > height_) {
    static LogThrottle throttle;  // text is redrawn every frame
    throttle.Error("texture update-out-of-bounds " + name_);
    return;
  }
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

void Texture::Reallocate(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  glBindTexture(GL_TEXTURE_2D, id_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

}  // namespace engine
