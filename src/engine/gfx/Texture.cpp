#include "engine/gfx/Texture.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/FrameNotes.h"
#include "engine/core/Log.h"
#include <string>
#include "engine/gfx/ImageFile.h"

namespace engine {
namespace {

// Flips rows and premultiplies in one pass: source top-first straight, result bottom-first.
// `opaque` tells whether every pixel's alpha is 255.
std::vector<uint8_t> ToPremultipliedBottomUp(const uint8_t* rgba, int width, int height,
                                             size_t pitch, bool& opaque) {
  std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4, 0);
  unsigned minAlpha = 255;
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = rgba + static_cast<size_t>(height - 1 - y) * pitch;
    uint8_t* dst = out.data() + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) {
      unsigned a = src[x * 4 + 3];
      minAlpha = std::min(minAlpha, a);
      // (c * a + 127) / 255, rounded, without a division per channel.
      for (int c = 0; c < 3; ++c) {
        unsigned v = src[x * 4 + c] * a + 128;
        dst[x * 4 + c] = static_cast<uint8_t>((v + (v >> 8)) >> 8);
      }
      dst[x * 4 + 3] = static_cast<uint8_t>(a);
    }
  }
  opaque = minAlpha == 255;
  return out;
}

int g_liveTextures = 0;
size_t g_liveTextureBytes = 0;

size_t StorageBytes(int width, int height) { return size_t(width) * size_t(height) * 4; }

// In place: rows flipped to bottom first and colour premultiplied, one pass over the image.
bool PremultiplyAndFlipInPlace(uint8_t* rgba, int width, int height, size_t pitch) {
  unsigned minAlpha = 255;
  auto premultiplyRow = [&](uint8_t* row) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = row + x * 4;
      unsigned a = p[3];
      minAlpha = std::min(minAlpha, a);
      for (int c = 0; c < 3; ++c) {
        unsigned v = p[c] * a + 128;
        p[c] = static_cast<uint8_t>((v + (v >> 8)) >> 8);
      }
    }
  };
  size_t rowBytes = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> swap(rowBytes);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* top = rgba + static_cast<size_t>(y) * pitch;
    uint8_t* bottom = rgba + static_cast<size_t>(height - 1 - y) * pitch;
    std::memcpy(swap.data(), top, rowBytes);
    std::memmove(top, bottom, rowBytes);
    std::memcpy(bottom, swap.data(), rowBytes);
    premultiplyRow(top);
    premultiplyRow(bottom);
  }
  if (height % 2) premultiplyRow(rgba + static_cast<size_t>(height / 2) * pitch);
  return minAlpha == 255;
}

// Area average of premultiplied RGBA (rows packed), one axis at a time: each output pixel is
// the mean of the source pixels it covers, partly covered ones weighted by the part.
std::vector<uint8_t> Downscale(const uint8_t* src, size_t pitch, int width, int height, int toWidth, int toHeight) {
  auto weights = [](int from, int to) {
    // For each output index: (first source index, weights of the sources it covers).
    std::vector<std::pair<int, std::vector<float>>> out(static_cast<size_t>(to));
    double step = double(from) / double(to);
    for (int i = 0; i < to; ++i) {
      double a = i * step, b = (i + 1) * step;
      int first = int(a), last = std::min(from - 1, int(std::ceil(b)) - 1);
      auto& [start, w] = out[size_t(i)];
      start = first;
      for (int s = first; s <= last; ++s)
        w.push_back(float((std::min(b, double(s + 1)) - std::max(a, double(s))) / step));
    }
    return out;
  };
  auto wx = weights(width, toWidth), wy = weights(height, toHeight);
  std::vector<float> rows(static_cast<size_t>(toWidth) * height * 4);
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = src + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < toWidth; ++x) {
      const auto& [start, w] = wx[size_t(x)];
      float acc[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < w.size(); ++k)
        for (int c = 0; c < 4; ++c) acc[c] += w[k] * line[(size_t(start) + k) * 4 + size_t(c)];
      for (int c = 0; c < 4; ++c) rows[(size_t(y) * toWidth + x) * 4 + size_t(c)] = acc[c];
    }
  }
  std::vector<uint8_t> out(static_cast<size_t>(toWidth) * toHeight * 4);
  for (int y = 0; y < toHeight; ++y) {
    const auto& [start, w] = wy[size_t(y)];
    for (int x = 0; x < toWidth; ++x)
      for (int c = 0; c < 4; ++c) {
        float acc = 0;
        for (size_t k = 0; k < w.size(); ++k) acc += w[k] * rows[((size_t(start) + k) * toWidth + x) * 4 + size_t(c)];
        out[(size_t(y) * toWidth + x) * 4 + size_t(c)] = static_cast<uint8_t>(std::clamp(acc + 0.5f, 0.f, 255.f));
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
  texture->width_ = texture->logicalWidth_ = std::max(width, 1);
  texture->height_ = texture->logicalHeight_ = std::max(height, 1);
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
  if (FrameNotes::Enabled())
    FrameNotes::Add("texture", texture->name_ + " " + std::to_string(texture->width_) + "x" +
                                   std::to_string(texture->height_));
  texture->counted_ = true;
  ++g_liveTextures;
  g_liveTextureBytes += StorageBytes(texture->width_, texture->height_);
  return texture;
}

std::shared_ptr<Texture> Texture::FromPixels(const uint8_t* rgba, int width, int height,
                                             std::string name, Filter filter) {
  if (!rgba || width <= 0 || height <= 0) {
    LogError("texture bad-pixels " + name);
    return Placeholder();
  }
  bool opaque = false;
  auto premultiplied = ToPremultipliedBottomUp(rgba, width, height, static_cast<size_t>(width) * 4, opaque);
  auto texture = Upload(premultiplied.data(), width, height, std::move(name), filter);
  texture->opaque_ = opaque;
  return texture;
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
  texture->opaque_ = true;
  return texture;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, float scale) {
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
  // The converted copy is ours: premultiplied and flipped where it lies, uploaded, freed, so a
  // large image costs one decoded copy at a time and none once it is on the GPU.
  SDL_LockSurface(rgba);
  auto* pixels = static_cast<uint8_t*>(rgba->pixels);
  bool opaque = PremultiplyAndFlipInPlace(pixels, rgba->w, rgba->h, static_cast<size_t>(rgba->pitch));
  std::shared_ptr<Texture> texture;
  int toWidth = std::max(1, int(std::lround(rgba->w * std::min(scale, 1.f))));
  int toHeight = std::max(1, int(std::lround(rgba->h * std::min(scale, 1.f))));
  if (scale > 0 && (toWidth < rgba->w || toHeight < rgba->h)) {
    auto small = Downscale(pixels, static_cast<size_t>(rgba->pitch), rgba->w, rgba->h, toWidth, toHeight);
    texture = Upload(small.data(), toWidth, toHeight, path, Filter::Linear);
    texture->logicalWidth_ = rgba->w;
    texture->logicalHeight_ = rgba->h;
  } else if (static_cast<size_t>(rgba->pitch) == static_cast<size_t>(rgba->w) * 4) {
    texture = Upload(pixels, rgba->w, rgba->h, path, Filter::Linear);
  } else {  // padded rows: ES 2.0 has no row length, so pack them
    std::vector<uint8_t> packed(static_cast<size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y)
      std::memcpy(&packed[static_cast<size_t>(y) * rgba->w * 4], pixels + static_cast<size_t>(y) * rgba->pitch,
                  static_cast<size_t>(rgba->w) * 4);
    texture = Upload(packed.data(), rgba->w, rgba->h, path, Filter::Linear);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  texture->opaque_ = opaque;
  return texture;
}

Texture::~Texture() {
  if (id_) glDeleteTextures(1, &id_);
  if (counted_) {
    --g_liveTextures;
    g_liveTextureBytes -= StorageBytes(width_, height_);
  }
}

int Texture::LiveCount() { return g_liveTextures; }
size_t Texture::LiveBytes() { return g_liveTextureBytes; }

void Texture::UpdateRegion(int x, int y, int width, int height, const uint8_t* pixels) {
  if (!pixels || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > width_ ||
      y + height > height_) {
    static LogThrottle throttle;  // text is redrawn every frame
    throttle.Error("texture update-out-of-bounds " + name_);
    return;
  }
  opaque_ = false;  // the new pixels may let something through
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

void Texture::Reallocate(int width, int height) {
  if (counted_) g_liveTextureBytes -= StorageBytes(width_, height_);
  width_ = logicalWidth_ = std::max(width, 1);
  height_ = logicalHeight_ = std::max(height, 1);
  glBindTexture(GL_TEXTURE_2D, id_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  if (counted_) g_liveTextureBytes += StorageBytes(width_, height_);
}

}  // namespace engine
