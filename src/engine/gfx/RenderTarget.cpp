/*
 * Wraps GL framebuffers, either off-screen ones with a colour texture or the default one, for
 * drawing, clearing, copying and reading back. Off-screen targets have their size fixed before the
 * framebuffer is generated, and creation, resizing and destruction keep two file-wide totals in
 * step with it. Binding sets the framebuffer and the viewport together, and clears and copies go
 * through it. Clears, copies and readbacks leave their framebuffer bound, while creation and
 * resizing end on framebuffer 0, so bind the intended target again before drawing. Clears and
 * copies also add the pixels they cover to the shared render statistics.
 */
#include "engine/gfx/RenderTarget.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/gfx/RenderStats.h"
#include "engine/gfx/Texture.h"

namespace engine {
namespace {
int g_liveTargets = 0;
size_t g_liveTargetBytes = 0;
// Widened to size_t before multiplying, so large sizes do not overflow int. Counts 4 bytes a pixel
// for RGB targets too: 256x256 gives 262144.
size_t ColourBytes(int width, int height) { return size_t(width) * size_t(height) * 4; }
}  // namespace

int RenderTarget::LiveCount() { return g_liveTargets; }
size_t RenderTarget::LiveBytes() { return g_liveTargetBytes; }

std::unique_ptr<RenderTarget> RenderTarget::Create(int width, int height, bool alpha) {
  auto target = std::unique_ptr<RenderTarget>(new RenderTarget());
  // The size must be stored before the bytes are counted, because the destructor subtracts what
  // width_ and height_ give, even for a refused target.
  target->width_ = std::max(width, 1);
  target->height_ = std::max(height, 1);
  target->color_ = Texture::CreateEmpty(target->width_, target->height_, alpha ? "render-target" : "render-target-rgb",
                                        Texture::Filter::Linear, alpha);
  glGenFramebuffers(1, &target->framebuffer_);
  if (target->framebuffer_) {  // the destructor counts it off, also when it is refused below
    ++g_liveTargets;
    g_liveTargetBytes += ColourBytes(target->width_, target->height_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                         target->color_->Id(), 0);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    LogError("render-target incomplete " + std::to_string(status) + " " + std::to_string(target->width_) + "x" +
             std::to_string(target->height_));
    return nullptr;
  }
  return target;
}

// framebuffer_ stays 0, which is GL's default framebuffer, and the size is 0x0 until SetScreenSize
// runs.
std::unique_ptr<RenderTarget> RenderTarget::CreateScreen() {
  auto target = std::unique_ptr<RenderTarget>(new RenderTarget());
  target->screen_ = true;
  return target;
}

RenderTarget::~RenderTarget() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (!screen_ && framebuffer_) {
    --g_liveTargets;
    g_liveTargetBytes -= ColourBytes(width_, height_);
  }
}

void RenderTarget::SetScreenSize(int width, int height) {
  // Zero is allowed here, unlike off-screen: a screen without area makes ReadPixels return an
  // empty image.
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
}

void RenderTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
}

void RenderTarget::Clear(Color color) const {
  Bind();
  glClearColor(color.r, color.g, color.b, color.a);
  glClear(GL_COLOR_BUFFER_BIT);
  RenderStats::Current().clearedPixels += double(width_) * height_;
}

void RenderTarget::ClearArea(PixelRect area, Color color) const {
  if (area.Empty()) return;
  Bind();
  glEnable(GL_SCISSOR_TEST);
  glScissor(area.x, area.y, area.width, area.height);
  glClearColor(color.r, color.g, color.b, color.a);
  glClear(GL_COLOR_BUFFER_BIT);
  // Scissoring ends up off even if it was on before, so a caller with its own scissor must enable
  // and set it again.
  glDisable(GL_SCISSOR_TEST);
  RenderStats::Current().clearedPixels += double(area.width) * area.height;
}

void RenderTarget::CopyArea(const RenderTarget& from, PixelRect area) {
  // Clips to both targets with one set of coordinates for source and destination: x -10 with width
  // 50 becomes columns 0 to 40.
  int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
  int x1 = std::min({area.x + area.width, width_, from.width_}), y1 = std::min({area.y + area.height, height_, from.height_});
  if (screen_ || !color_ || x1 <= x0 || y1 <= y0) return;
  // The copy reads from the bound framebuffer, so the source is bound and this target is reached
  // only through its texture.
  from.Bind();
  glBindTexture(GL_TEXTURE_2D, color_->Id());
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x0, y0, x1 - x0, y1 - y0);
  RenderStats::Current().copiedPixels += double(x1 - x0) * (y1 - y0);
  RenderStats::Current().AddPixels(double(x1 - x0) * (y1 - y0), false);
}

void RenderTarget::Resize(int width, int height) {
  if (screen_) return;
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_) return;
  // The old size has to come off the total before width_ and height_ change.
  g_liveTargetBytes -= ColourBytes(width_, height_);
  g_liveTargetBytes += ColourBytes(width, height);
  width_ = width;
  height_ = height;
  color_->Reallocate(width, height);
  // Re-attach: some drivers drop completeness when the attachment's storage changes.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_->Id(), 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::array<uint8_t, 4> RenderTarget::ReadPixel(int x, int y) const {
  std::array<uint8_t, 4> pixel = {0, 0, 0, 0};
  // Outside the target the result is all zeros and GL is not called, so nothing waits for the
  // frame.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return pixel;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return pixel;
}

Image RenderTarget::ReadPixels(bool withAlpha) const {
  Image image;
  if (width_ <= 0 || height_ <= 0) return image;
  image.width = width_;
  image.height = height_;
  image.channels = withAlpha ? 4 : 3;
  // RGBA/UNSIGNED_BYTE is the one readback format ES 2.0 always supports.
  std::vector<uint8_t> rgba(static_cast<size_t>(width_) * height_ * 4, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  image.pixels.resize(static_cast<size_t>(width_) * height_ * image.channels);
  // GL rows come bottom first; images are top first.
  for (int y = 0; y < height_; ++y) {
    // With 3 rows, image row 0 takes GL row 2 and image row 2 takes GL row 0.
    const uint8_t* src = rgba.data() + static_cast<size_t>(height_ - 1 - y) * width_ * 4;
    uint8_t* dst = image.pixels.data() + static_cast<size_t>(y) * width_ * image.channels;
    if (withAlpha) {
      std::memcpy(dst, src, static_cast<size_t>(width_) * 4);
    } else {
      for (int x = 0; x < width_; ++x) {
        dst[x * 3] = src[x * 4];
        dst[x * 3 + 1] = src[x * 4 + 1];
        dst[x * 3 + 2] = src[x * 4 + 2];
      }
    }
  }
  return image;
}

}  // namespace engine
