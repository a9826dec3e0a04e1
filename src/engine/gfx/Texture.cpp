#include "engine/gfx/Texture.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/FrameNotes.h"
#include "engine/core/Log.h"
#include <string>
#include "engine/gfx/ImageFile.h"
#include "engine/gfx/internal/PngRows.h"

namespace engine {
namespace {

// Premultiplies one row in place; the lowest alpha seen so far goes into minAlpha.
void PremultiplyRow(uint8_t* row, int width, unsigned& minAlpha) {
  for (int x = 0; x < width; ++x) {
    uint8_t* p = row + x * 4;
    unsigned a = p[3];
    minAlpha = std::min(minAlpha, a);
    // (c * a + 127) / 255, rounded, without a division per channel.
    for (int c = 0; c < 3; ++c) {
      unsigned v = p[c] * a + 128;
      p[c] = static_cast<uint8_t>((v + (v >> 8)) >> 8);
    }
  }
}

// Flips rows and premultiplies in one pass: source top-first straight, result bottom-first.
// `opaque` tells whether every pixel's alpha is 255.
std::vector<uint8_t> ToPremultipliedBottomUp(const uint8_t* rgba, int width, int height,
                                             size_t pitch, bool& opaque) {
  std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4, 0);
  unsigned minAlpha = 255;
  for (int y = 0; y < height; ++y) {
    uint8_t* dst = out.data() + static_cast<size_t>(y) * width * 4;
    std::memcpy(dst, rgba + static_cast<size_t>(height - 1 - y) * pitch, static_cast<size_t>(width) * 4);
    PremultiplyRow(dst, width, minAlpha);
  }
  opaque = minAlpha == 255;
  return out;
}

int g_liveTextures = 0;
size_t g_liveTextureBytes = 0;

size_t StorageBytes(int width, int height) { return size_t(width) * size_t(height) * 4; }

// For each output index along an axis: the first source index it covers and the weights of
// the sources it covers, partly covered ones weighted by the part.
using AxisWeights = std::vector<std::pair<int, std::vector<float>>>;
AxisWeights AreaWeights(int from, int to) {
  AxisWeights out(static_cast<size_t>(to));
  double step = double(from) / double(to);
  for (int i = 0; i < to; ++i) {
    double a = i * step, b = (i + 1) * step;
    int first = int(a), last = std::min(from - 1, int(std::ceil(b)) - 1);
    auto& [start, w] = out[size_t(i)];
    start = first;
    for (int s = first; s <= last; ++s) w.push_back(float((std::min(b, double(s + 1)) - std::max(a, double(s))) / step));
  }
  return out;
}

// One source row averaged across: toWidth premultiplied RGBA pixels as floats.
void AcrossRow(const uint8_t* line, const AxisWeights& wx, float* out) {
  for (size_t x = 0; x < wx.size(); ++x) {
    const auto& [start, w] = wx[x];
    float acc[4] = {0, 0, 0, 0};
    for (size_t k = 0; k < w.size(); ++k)
      for (int c = 0; c < 4; ++c) acc[c] += w[k] * line[(size_t(start) + k) * 4 + size_t(c)];
    for (int c = 0; c < 4; ++c) out[x * 4 + size_t(c)] = acc[c];
  }
}

// One output row from the across-averaged source rows it covers (row(k) is its k-th).
template <typename RowOf>
void DownRow(const std::vector<float>& w, RowOf row, size_t toWidth, uint8_t* out) {
  for (size_t x = 0; x < toWidth; ++x)
    for (size_t c = 0; c < 4; ++c) {
      float acc = 0;
      for (size_t k = 0; k < w.size(); ++k) acc += w[k] * row(k)[x * 4 + c];
      out[x * 4 + c] = static_cast<uint8_t>(std::clamp(acc + 0.5f, 0.f, 255.f));
    }
}

// Area average of premultiplied RGBA (rows packed), one axis at a time: each output pixel is
// the mean of the source pixels it covers.
std::vector<uint8_t> Downscale(const uint8_t* src, size_t pitch, int width, int height, int toWidth, int toHeight) {
  AxisWeights wx = AreaWeights(width, toWidth), wy = AreaWeights(height, toHeight);
  size_t rowFloats = static_cast<size_t>(toWidth) * 4;
  std::vector<float> rows(rowFloats * size_t(height));
  for (int y = 0; y < height; ++y) AcrossRow(src + static_cast<size_t>(y) * pitch, wx, &rows[rowFloats * size_t(y)]);
  std::vector<uint8_t> out(rowFloats * size_t(toHeight));
  for (int y = 0; y < toHeight; ++y) {
    size_t start = size_t(wy[size_t(y)].first);
    DownRow(wy[size_t(y)].second, [&](size_t k) { return &rows[rowFloats * (start + k)]; }, size_t(toWidth),
            &out[rowFloats * size_t(y)]);
  }
  return out;
}

// The same average made as a file's rows arrive top first, for a picture stored bottom row
// first: the same sums in the same order as Downscale of the flipped picture, holding only the
// few source rows an output row covers.
class StreamedDownscale {
 public:
  StreamedDownscale(int width, int height, int toWidth, int toHeight, std::vector<uint8_t>& out)
      : wx_(AreaWeights(width, toWidth)), wy_(AreaWeights(height, toHeight)), height_(height),
        rowFloats_(size_t(toWidth) * 4), next_(toHeight - 1), out_(out) {
    size_t span = 1;
    for (const auto& [start, w] : wy_) span = std::max(span, w.size());
    ring_.assign(span, std::vector<float>(rowFloats_));
    out_.assign(rowFloats_ * size_t(toHeight), 0);
  }
  // Source row y (0 = top), premultiplied.
  void Add(int y, const uint8_t* line) {
    AcrossRow(line, wx_, ring_[size_t(y) % ring_.size()].data());
    // Output row i (bottom first) covers flipped rows start.., that is file rows
    // height-1-start down: it is whole once its top row, height-1-start, has come.
    while (next_ >= 0 && height_ - 1 - wy_[size_t(next_)].first == y) {
      int top = height_ - 1 - wy_[size_t(next_)].first;
      DownRow(wy_[size_t(next_)].second, [&](size_t k) { return ring_[size_t(top - int(k)) % ring_.size()].data(); },
              rowFloats_ / 4, &out_[rowFloats_ * size_t(next_)]);
      --next_;
    }
  }

 private:
  AxisWeights wx_, wy_;
  int height_;
  size_t rowFloats_;
  int next_;
  std::vector<std::vector<float>> ring_;
  std::vector<uint8_t>& out_;
};

// In place: rows flipped to bottom first and colour premultiplied, one pass over the image.
bool PremultiplyAndFlipInPlace(uint8_t* rgba, int width, int height, size_t pitch) {
  unsigned minAlpha = 255;
  size_t rowBytes = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> swap(rowBytes);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* top = rgba + static_cast<size_t>(y) * pitch;
    uint8_t* bottom = rgba + static_cast<size_t>(height - 1 - y) * pitch;
    std::memcpy(swap.data(), top, rowBytes);
    std::memmove(top, bottom, rowBytes);
    std::memcpy(bottom, swap.data(), rowBytes);
    PremultiplyRow(top, width, minAlpha);
    PremultiplyRow(bottom, width, minAlpha);
  }
  if (height % 2) PremultiplyRow(rgba + static_cast<size_t>(height / 2) * pitch, width, minAlpha);
  return minAlpha == 255;
}

void NoteTexture(const std::string& name, int width, int height, const char* how = "") {
  if (FrameNotes::Enabled())
    FrameNotes::Add("texture", name + " " + std::to_string(width) + "x" + std::to_string(height) + how);
}

int MaxTextureSize() {
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  return size > 0 ? size : 2048;
}

}  // namespace

std::shared_ptr<Texture> Texture::Upload(const uint8_t* pixels, int width, int height,
                                         std::string name, Filter filter, bool alpha) {
  auto texture = std::shared_ptr<Texture>(new Texture());
  texture->alpha_ = alpha || pixels;  // pixels handed in are always RGBA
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
  const GLenum format = texture->alpha_ ? GL_RGBA : GL_RGB;
  glTexImage2D(GL_TEXTURE_2D, 0, format, texture->width_, texture->height_, 0, format, GL_UNSIGNED_BYTE, pixels);
  NoteTexture(texture->name_, texture->width_, texture->height_);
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
                                              Filter filter, bool alpha) {
  return Upload(nullptr, width, height, std::move(name), filter, alpha);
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
  return FromDecoded(Decode(path, scale, MaxSize()), path);
}

int Texture::MaxSize() { return MaxTextureSize(); }

bool Texture::Decoded::Failed() const { return !error.empty() || (!surface && packed.empty()); }

const uint8_t* Texture::Decoded::Pixels() const {
  return surface ? static_cast<const uint8_t*>(surface->pixels) : packed.data();
}

namespace {

// The storage size of a picture loaded at this scale.
std::pair<int, int> ScaledSize(int width, int height, float scale) {
  if (!(scale > 0)) return {width, height};
  return {std::max(1, int(std::lround(width * std::min(scale, 1.f)))),
          std::max(1, int(std::lround(height * std::min(scale, 1.f))))};
}

// A PNG premultiplied and averaged down row by row as it decodes: the full-size picture is
// never held. False for a file the row decoder does not take.
bool DecodeRows(const std::string& bytes, const ImageHeader& header, float scale, int maxSize, Texture::Decoded& out) {
  unsigned minAlpha = 255;
  std::optional<StreamedDownscale> down;
  PngRowSink sink;
  sink.begin = [&](int width, int height) {
    if (width != header.width || height != header.height || width > maxSize || height > maxSize) return false;
    auto [toWidth, toHeight] = ScaledSize(width, height, scale);
    out.logicalWidth = width;
    out.logicalHeight = height;
    if (toWidth < width || toHeight < height) {
      down.emplace(width, height, toWidth, toHeight, out.packed);
      out.width = toWidth;
      out.height = toHeight;
    } else {
      out.packed.resize(size_t(width) * size_t(height) * 4);
      out.width = width;
      out.height = height;
    }
    return true;
  };
  sink.row = [&](int y, uint8_t* rgba) {
    PremultiplyRow(rgba, out.logicalWidth, minAlpha);
    if (down) down->Add(y, rgba);
    else std::memcpy(&out.packed[size_t(out.height - 1 - y) * size_t(out.width) * 4], rgba, size_t(out.width) * 4);
  };
  std::string error;
  if (!PngRows::Decode(bytes, sink, error)) return false;
  out.opaque = minAlpha == 255;
  return true;
}

}  // namespace

Texture::Decoded Texture::Decode(const std::string& path, float scale, int maxSize) {
  std::string bytes, error;
  ImageHeader header;
  if (!ImageFile::Read(path, bytes, header, error)) {
    Decoded out;
    out.error = "texture load-failed " + path + " (" + error + ")";
    return out;
  }
  if (header.format == ImageHeader::Format::Png && PngRows::Available()) {
    Decoded out;
    if (DecodeRows(bytes, header, scale, maxSize, out)) return out;
  }
  return DecodeWhole(path, scale, maxSize);
}

Texture::Decoded Texture::DecodeWhole(const std::string& path, float scale, int maxSize) {
  Decoded out;
  std::string bytes, error;
  ImageHeader header;
  SDL_Surface* loaded = nullptr;
  if (ImageFile::Read(path, bytes, header, error)) loaded = ImageFile::Decode(bytes, header, error);
  if (!loaded) {
    out.error = "texture load-failed " + path + " (" + error + ")";
    return out;
  }
  std::shared_ptr<SDL_Surface> rgba(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    out.error = "texture convert-failed " + path + " " + SDL_GetError();
    return out;
  }
  if (rgba->w > maxSize || rgba->h > maxSize) {
    out.error = "texture too-large " + path + " " + std::to_string(rgba->w) + "x" + std::to_string(rgba->h);
    return out;
  }
  // The converted copy is ours: premultiplied and flipped where it lies and uploaded from
  // there, so a large image costs one decoded copy at a time and none once it is on the GPU.
  SDL_LockSurface(rgba.get());
  auto* pixels = static_cast<uint8_t*>(rgba->pixels);
  size_t pitch = static_cast<size_t>(rgba->pitch);
  out.opaque = PremultiplyAndFlipInPlace(pixels, rgba->w, rgba->h, pitch);
  out.width = out.logicalWidth = rgba->w;
  out.height = out.logicalHeight = rgba->h;
  auto [toWidth, toHeight] = ScaledSize(rgba->w, rgba->h, scale);
  if (toWidth < rgba->w || toHeight < rgba->h) {
    out.packed = Downscale(pixels, pitch, rgba->w, rgba->h, toWidth, toHeight);
    out.width = toWidth;
    out.height = toHeight;
  } else if (pitch != static_cast<size_t>(rgba->w) * 4) {  // padded rows: ES 2.0 has no row length
    out.packed.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y)
      std::memcpy(&out.packed[static_cast<size_t>(y) * rgba->w * 4], pixels + static_cast<size_t>(y) * pitch,
                  static_cast<size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba.get());
  if (out.packed.empty()) out.surface = std::move(rgba);
  return out;
}

std::shared_ptr<Texture> Texture::FromDecoded(Decoded image, const std::string& path) {
  if (image.Failed()) {
    LogError(image.error.empty() ? "texture load-failed " + path : image.error);
    return Placeholder();
  }
  auto texture = Upload(image.Pixels(), image.width, image.height, path, Filter::Linear);
  texture->logicalWidth_ = image.logicalWidth;
  texture->logicalHeight_ = image.logicalHeight;
  texture->opaque_ = image.opaque;
  return texture;
}

Texture::PartUpload::PartUpload(Decoded image, std::string path, std::shared_ptr<Texture> reuse)
    : image_(std::move(image)) {
  if (image_.Failed()) {
    texture_ = FromDecoded(std::move(image_), path);
    image_ = Decoded{};
    return;
  }
  bool fits = reuse && reuse.use_count() == 1 && !reuse->placeholder_ && reuse->width_ == image_.width &&
              reuse->height_ == image_.height;
  if (fits) {
    texture_ = std::move(reuse);
    texture_->name_ = std::move(path);
    NoteTexture(texture_->name_, texture_->width_, texture_->height_, " refilled");
  } else {
    texture_ = Upload(nullptr, image_.width, image_.height, std::move(path), Filter::Linear);
  }
  texture_->logicalWidth_ = image_.logicalWidth;
  texture_->logicalHeight_ = image_.logicalHeight;
  texture_->opaque_ = image_.opaque;
}

bool Texture::PartUpload::Step(size_t bytes) {
  if (Done()) return true;
  size_t rowBytes = size_t(image_.width) * 4;
  int rows = int(std::clamp<size_t>(bytes / std::max<size_t>(rowBytes, 1), 1, size_t(image_.height - next_)));
  glBindTexture(GL_TEXTURE_2D, texture_->id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, next_, image_.width, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                  image_.Pixels() + size_t(next_) * rowBytes);
  next_ += rows;
  if (Done()) image_ = Decoded{};  // the pixels are on the GPU now
  return Done();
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
  const GLenum format = alpha_ ? GL_RGBA : GL_RGB;
  glTexImage2D(GL_TEXTURE_2D, 0, format, width_, height_, 0, format, GL_UNSIGNED_BYTE, nullptr);
  if (counted_) g_liveTextureBytes += StorageBytes(width_, height_);
}

}  // namespace engine
