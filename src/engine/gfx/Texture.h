#pragma once
// A GL texture. Every texture holds PREMULTIPLIED alpha and is stored bottom row first,
// so UV (0,0) is the bottom-left of the image for files, atlases and render targets alike.
// Draw with glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); SpriteBatch does.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

class Texture {
 public:
  enum class Filter { Linear, Nearest };

  // Straight-alpha RGBA, top row first (the usual image order); premultiplied on upload.
  static std::shared_ptr<Texture> FromPixels(const uint8_t* rgba, int width, int height,
                                             std::string name, Filter filter = Filter::Linear);
  // PNG/JPEG through SDL2_image. A missing, corrupt or oversized file gives the placeholder
  // and one log line, never null.
  // `scale` below 1 keeps a smaller copy on the GPU (area-averaged), for pictures shown smaller
  // than drawn: Width() and Height() still give the file's size, so sprites and their texture
  // coordinates are the same as at full size.
  static std::shared_ptr<Texture> Load(const std::string& path, float scale = 1.f);

  // Load in two halves: the file read, decoded, premultiplied and scaled on any thread (no
  // GL; `maxSize` is MaxSize() asked on the GL thread), then uploaded on the GL thread. A
  // failed decode uploads as the placeholder with its one log line.
  struct Decoded {
    int width = 0, height = 0;                // storage
    int logicalWidth = 0, logicalHeight = 0;  // the file's
    bool opaque = false;
    std::string error;  // the log line, when it failed
    std::vector<uint8_t> packed;             // the pixels, unless they are the surface's own
    std::shared_ptr<SDL_Surface> surface;
    const uint8_t* Pixels() const;
    bool Failed() const;
  };
  // A PNG is decoded a row at a time and scaled as it comes, so a large picture loaded small
  // never exists at full size in memory; DecodeWhole (SDL_image, whole) takes the rest, and
  // gives the same pixels.
  static Decoded Decode(const std::string& path, float scale, int maxSize);
  static Decoded DecodeWhole(const std::string& path, float scale, int maxSize);
  static std::shared_ptr<Texture> FromDecoded(Decoded image, const std::string& path);
  // The same upload spread over frames, a band of rows a step, so no frame pays for a whole
  // large picture. A failed decode is the placeholder at once.
  class PartUpload {
   public:
    // `reuse`, when given, is a texture nobody else holds: with the same storage size its
    // storage is filled again instead of made (making it touches every page on a frame).
    PartUpload(Decoded image, std::string path, std::shared_ptr<Texture> reuse = nullptr);
    // Uploads about `bytes` more; true once the texture is whole.
    bool Step(size_t bytes);
    bool Done() const { return next_ >= image_.height; }
    // Whole once Done(); until then its pixels are undefined.
    const std::shared_ptr<Texture>& texture() const { return texture_; }

   private:
    Decoded image_;
    std::shared_ptr<Texture> texture_;
    int next_ = 0;
  };
  static int MaxSize();
  // Magenta/black checker, 64x64 in 8-pixel cells, nearest filtering so it reads as "missing".
  static std::shared_ptr<Texture> Placeholder();
  // Uninitialised storage, for render targets and atlas pages. Without alpha it is RGB: a
  // copy from a drawing buffer that has none needs that.
  static std::shared_ptr<Texture> CreateEmpty(int width, int height, std::string name,
                                              Filter filter = Filter::Linear, bool alpha = true);

  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  unsigned Id() const { return id_; }
  // The picture's size in pixels, as sprite rects measure it.
  int Width() const { return logicalWidth_; }
  int Height() const { return logicalHeight_; }
  // What the GPU holds: smaller than Width() x Height() for a texture loaded at a scale.
  int StorageWidth() const { return width_; }
  int StorageHeight() const { return height_; }
  const std::string& Name() const { return name_; }
  bool IsPlaceholder() const { return placeholder_; }
  // Every pixel's alpha was 255 when it was made from pixels: drawn at full alpha it may skip
  // blending. Storage made empty (targets, atlases) is never opaque.
  bool IsOpaque() const { return opaque_; }
  // RGBA storage; false for RGB (a copy of a drawing buffer without alpha).
  bool HasAlpha() const { return alpha_; }

  // Every texture alive now (render targets' colour included) and its storage: 4 bytes a pixel.
  static int LiveCount();
  static size_t LiveBytes();

  // Premultiplied RGBA, rows bottom first, into the rectangle at (x, y) from the bottom-left.
  void UpdateRegion(int x, int y, int width, int height, const uint8_t* premultipliedRgba);
  // New storage of another size; contents are undefined afterwards. Sizes below 1 become 1.
  void Reallocate(int width, int height);

 private:
  Texture() = default;
  static std::shared_ptr<Texture> Upload(const uint8_t* premultipliedBottomUp, int width,
                                         int height, std::string name, Filter filter, bool alpha = true);

  unsigned id_ = 0;
  int width_ = 0;  // storage
  int height_ = 0;
  int logicalWidth_ = 0;
  int logicalHeight_ = 0;
  std::string name_;
  bool alpha_ = true;  // RGBA storage; RGB without
  bool placeholder_ = false;
  bool counted_ = false;
  bool opaque_ = false;
};

}  // namespace engine
