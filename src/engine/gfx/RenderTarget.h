#pragma once
// Where drawing goes: an off-screen framebuffer with a colour texture, or the screen
// (the default framebuffer, owned by Window and sized to the drawable).
#include <cstddef>
#include <memory>

#include "engine/core/Math.h"
#include "engine/gfx/Image.h"

namespace engine {

class Texture;

class RenderTarget {
 public:
  // nullptr and one log line when the driver rejects the framebuffer. Sizes below 1 become 1.
  // Without alpha the colour is RGB (a copy of a drawing buffer that has no alpha).
  static std::unique_ptr<RenderTarget> Create(int width, int height, bool alpha = true);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  bool IsScreen() const { return screen_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // width / height; 1 while the target has no area (a minimised window).
  float Aspect() const { return width_ > 0 && height_ > 0 ? float(width_) / float(height_) : 1.f; }
  // Null for the screen.
  const std::shared_ptr<Texture>& ColorTexture() const { return color_; }

  // Off-screen targets alive now and their colour storage (part of Texture::LiveBytes too).
  static int LiveCount();
  static size_t LiveBytes();

  // Binds the framebuffer and sets the viewport to the whole target.
  void Bind() const;
  void Clear(Color color) const;
  // Clears an area only (a scissored clear of every channel). An empty area does nothing.
  void ClearArea(PixelRect area, Color color) const;
  // The area of `from` (the screen or a target of the same size) into the same area of this
  // target's colour: a plain copy, no shader. Nothing for the screen or an empty area.
  void CopyArea(const RenderTarget& from, PixelRect area);
  // Keeps the same colour Texture object so sprites that show it stay valid. No-op for the
  // screen and when the size is unchanged.
  void Resize(int width, int height);
  // Reads the finished pixels (call before swapping the screen), top row first.
  Image ReadPixels(bool withAlpha = false) const;
  // One RGBA pixel, x and y from the bottom-left; also waits for the frame to finish.
  std::array<uint8_t, 4> ReadPixel(int x, int y) const;

 private:
  friend class Window;
  RenderTarget() = default;
  static std::unique_ptr<RenderTarget> CreateScreen();
  void SetScreenSize(int width, int height);

  bool screen_ = false;
  unsigned framebuffer_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::shared_ptr<Texture> color_;
};

}  // namespace engine
