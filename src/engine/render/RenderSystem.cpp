#include "engine/render/RenderSystem.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>

#include "engine/render/Assets.h"
#include "engine/render/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/FrameNotes.h"
#include "engine/gfx/Blitter.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Shader.h"
#include "engine/gfx/RenderStats.h"
#include "engine/gfx/RenderTarget.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Shader.h"
#include "engine/gfx/ShaderStore.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteBatch.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/internal/TextureStore.h"
#include "engine/gfx/Window.h"

namespace engine {

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) { renderers_.reserve(512); }
RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::Get() { return Engine::Current()->GetSystem<RenderSystem>(); }

bool RenderSystem::Attach(Window* window, std::string assetsDir) {
  if (!window) return false;
  batch_ = SpriteBatch::Create(2048);
  blitter_ = Blitter::Create();
  if (!batch_ || !blitter_) {
    LogError("render: could not set up drawing, running without pictures");
    batch_.reset();
    blitter_.reset();
    return false;
  }
  shaders_ = std::make_unique<ShaderStore>(std::move(assetsDir));
  textures_ = std::make_unique<TextureStore>();
  window_ = window;
  return true;
}

void RenderSystem::AddRenderer(Renderer* r) {
  if (std::find(renderers_.begin(), renderers_.end(), r) != renderers_.end()) return;
  r->drawSequence = ++sequence_;
  renderers_.push_back(r);
}
void RenderSystem::RemoveRenderer(Renderer* r) { std::erase(renderers_, r); }
void RenderSystem::AddOverlay(OverlayDrawer* o) {
  if (std::find(overlays_.begin(), overlays_.end(), o) == overlays_.end()) overlays_.push_back(o);
}
void RenderSystem::RemoveOverlay(OverlayDrawer* o) { std::erase(overlays_, o); }

void RenderSystem::Blit(RenderTarget& source, RenderTarget& destination, const Material* material) {
  if (blitter_) blitter_->Blit(source, destination, material);
}

void RenderSystem::Blit(RenderTarget& source, RenderTarget& destination, const Material* material,
                        std::span<const Vector2> triangles) {
  if (blitter_) blitter_->Blit(source, destination, material, triangles);
}

void RenderSystem::Multiply(RenderTarget& destination, const Material& material, std::span<const Vector2> triangles,
                            PixelRect clip) {
  if (blitter_) blitter_->Multiply(destination, material, triangles, clip);
}

void RenderSystem::RequestCapture(std::function<void(const Image&)> onCaptured) {
  captures_.push_back(std::move(onCaptured));
}

void RenderSystem::CaptureToFile(std::string path) {
  RequestCapture([path](const Image& img) {
    if (img.Empty()) LogWarning("screenshot: nothing drawn, not saved: " + path);
    else if (img.SavePng(path)) Log("screenshot: " + path);
  });
}

Image RenderSystem::ReadScreen() const {
  if (!window_) return {};
  return window_->Screen().ReadPixels(false);
}

bool RenderSystem::ScreenHasAlpha() {
  if (screenAlpha_ < 0) {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint bits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &bits);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    screenAlpha_ = bits > 0 ? 1 : 0;
  }
  return screenAlpha_ == 1;
}

RenderTarget* RenderSystem::ScratchTarget(int index, int width, int height) {
  auto& t = targets_[index];
  if (t) {
    t->Resize(width, height);
    return t.get();
  }
  if (refusedTargetSize_ == std::pair{width, height}) return nullptr;
  // What these targets hold ends on the screen, and the picture copy is one of them: a copy
  // may hold no channel its source lacks (WebGL refuses to copy a page without alpha into
  // RGBA, and the shock wave's ring stayed black), so they have alpha only if it has.
  t = RenderTarget::Create(width, height, ScreenHasAlpha());  // logs a refusal
  if (!t) refusedTargetSize_ = {width, height};
  return t.get();
}

RenderTarget* RenderSystem::PictureCopy(RenderTarget& screen, PixelRect area) {
  // In-place passes run once the chain has written the screen, so the chain's targets are free.
  RenderTarget* copy = ScratchTarget(0, screen.Width(), screen.Height());
  if (!copy || !copy->ColorTexture()) return nullptr;
  copy->CopyArea(screen, area);
  return copy;
}

void RenderSystem::DrawEachQuadKind(RenderTarget& target, std::span<const std::shared_ptr<Texture>> textures) {
  target.Bind();
  batch_->Begin(Matrix4::Identity());
  const std::array<Vector2, 4> corners = {Vector2{-1, -1}, Vector2{-0.99f, -1}, Vector2{-0.99f, -0.99f},
                                          Vector2{-1, -0.99f}};
  auto eachKind = [&](const Texture* texture) {
    batch_->DrawQuad(texture, corners, {0, 0}, {1, 1}, Color{1, 1, 1, 0.5f});  // blended
    batch_->DrawQuad(texture, corners, {0, 0}, {1, 1}, Color::White());        // opaque if the texture is
    batch_->DrawCrossFade(texture, texture, corners, {0, 0}, {1, 1}, 0.5f);
  };
  eachKind(nullptr);
  for (const auto& texture : textures) eachKind(texture.get());
  batch_->End();
}

void RenderSystem::Prepare(std::span<const std::string> shaderNames, std::span<const TextureToPrepare> textures,
                           std::span<const std::string> inPlaceShaders) {
  if (!window_) return;
  std::vector<std::shared_ptr<Texture>> loaded;
  loaded.reserve(textures.size());
  for (const TextureToPrepare& t : textures) {
    if (!t.loadNow) textures_->SetScale(t.path, t.scale);
    else if (auto texture = textures_->Get(t.path, t.scale)) loaded.push_back(std::move(texture));
  }
  RenderTarget& screen = window_->Screen();
  int w = screen.Width(), h = screen.Height();
  if (w <= 0 || h <= 0) return;
  // A software rasteriser builds code per texture kind, blending and target format: the
  // world reaches the screen directly or through the effects' target, the UI the screen.
  DrawEachQuadKind(screen, loaded);
  if (RenderTarget* scratch = ScratchTarget(0, w, h)) {
    DrawEachQuadKind(*scratch, loaded);
    // A chain of effects writes a second target before the screen; a small one stands in.
    std::unique_ptr<RenderTarget> middle = RenderTarget::Create(16, 16, ScreenHasAlpha());
    blitter_->Blit(*scratch, screen, nullptr);
    if (middle) blitter_->Blit(*scratch, *middle, nullptr);
    for (const std::string& name : shaderNames) {
      std::shared_ptr<Shader> shader = shaders_->Find(name);
      if (!shader || !shader->IsValid()) continue;
      Material material(shader);
      blitter_->Blit(*scratch, screen, &material);
      if (middle) blitter_->Blit(*scratch, *middle, &material);
    }
    scratch->CopyArea(screen, {0, 0, 1, 1});  // in-place passes that read the picture copy a part
  }
  screen.ClearArea({0, 0, 1, 1}, Color::Black());  // a scissored clear, as masks leave the rest black
  const std::array<Vector2, 3> corner = {Vector2{0, 0}, Vector2{0.01f, 0}, Vector2{0, 0.01f}};
  for (const std::string& name : inPlaceShaders) {
    std::shared_ptr<Shader> shader = shaders_->Find(name);
    if (!shader || !shader->IsValid()) continue;
    Material material(shader);
    blitter_->Multiply(screen, material, corner, {0, 0, w, h});
  }
  screen.Bind();
  FrameNotes::Add("prepared", std::to_string(shaderNames.size()) + " shaders " +
                                  std::to_string(loaded.size()) + " textures");
}

void RenderSystem::DrawWorld(Camera* camera, RenderTarget& target, const PixelRect* clip) {
  target.Bind();
  target.Clear(camera ? camera->backgroundColor : Color::Black());
  if (!camera) return;
  if (clip) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(clip->x, clip->y, clip->width, clip->height);
    RenderStats& stats = RenderStats::Current();
    float tw = float(std::max(target.Width(), 1)), th = float(std::max(target.Height(), 1));
    stats.clipLow = {2 * float(clip->x) / tw - 1, 2 * float(clip->y) / th - 1};
    stats.clipHigh = {2 * float(clip->x + clip->width) / tw - 1, 2 * float(clip->y + clip->height) / th - 1};
  }
  Rect view = camera->ViewRect();
  // Back to front; equal keys keep the order renderers were enabled in.
  std::sort(renderers_.begin(), renderers_.end(), [](const Renderer* a, const Renderer* b) {
    if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->drawSequence < b->drawSequence;
  });
  batch_->Begin(camera->ViewProjection());
  for (Renderer* r : renderers_) {
    if (!r->visible() || !r->isActiveAndEnabled()) continue;
    Rect b = r->bounds();
    bool outside = b.x > view.x + view.width || b.x + b.width < view.x || b.y > view.y + view.height ||
                   b.y + b.height < view.y;
    if (outside) continue;
    RenderStats::Current().group = drawGroupOf ? drawGroupOf(*r) : 0;
    engine_.SafeCall(r, "Draw", [&] { r->Draw(*batch_); });
  }
  batch_->End();
  if (clip) {
    glDisable(GL_SCISSOR_TEST);
    RenderStats::Current().clipLow = {-1, -1};
    RenderStats::Current().clipHigh = {1, 1};
  }
}

void RenderSystem::TakeScreenSize() {
  RenderTarget& screen = window_->Screen();
  int w = screen.Width(), h = screen.Height();
  Screen::SetSize(w, h, window_->PointWidth() > 0 ? static_cast<float>(w) / static_cast<float>(window_->PointWidth()) : 1.f);
}

// Before anything of the frame runs, so the view fit, the layout and the input of the frame a
// resize comes on all see the new size, not only the drawing.
void RenderSystem::BeginFrame() {
  if (window_) TakeScreenSize();
}

void RenderSystem::Render() {
  rendered_ = false;
  if (!window_) return;
  RenderStats::Reset();
  TakeScreenSize();
  RenderTarget& screen = window_->Screen();
  int w = screen.Width(), h = screen.Height();
  if (w <= 0 || h <= 0) return;  // minimised: nothing to draw into
  textures_->Poll();
  blitter_->SetTime(Time::time());
  Camera* camera = Camera::main();

  std::sort(overlays_.begin(), overlays_.end(),
            [](const OverlayDrawer* a, const OverlayDrawer* b) { return a->OverlayOrder() < b->OverlayOrder(); });
  // An opaque full-screen overlay (an advert card) hides the world, the image passes and the
  // overlays under it; drawing them anyway costs several screens of pixels a frame.
  size_t firstOverlay = 0;
  for (size_t i = 0; i < overlays_.size(); ++i)
    if (overlays_[i]->CoversScreen()) firstOverlay = i + 1;
  if (firstOverlay > 0) {
    --firstOverlay;
    screen.Bind();
  } else {
    DrawScene(camera, screen, w, h);
  }

  // UI and dialogs in screen pixels, above every effect.
  screen.Bind();
  RenderStats::Current().group = kOverlayGroup;
  for (size_t i = firstOverlay; i < overlays_.size(); ++i) overlays_[i]->DrawOverlay(*batch_, w, h);
  lastDrawCalls = RenderStats::Current().drawCalls;
  rendered_ = true;
}

void RenderSystem::DrawScene(Camera* camera, RenderTarget& screen, int w, int h) {
  // Image effects: every enabled one on the camera's object, in component order.
  std::vector<Component*>* effects = nullptr;
  static thread_local std::vector<Component*> effectList;
  effectList.clear();
  if (camera) {
    for (auto& c : camera->gameObject()->components())
      if (c->WantsRenderImage() && c->isActiveAndEnabled()) effectList.push_back(c.get());
    effects = &effectList;
  }
  // Effects at the end of the chain that can work where the picture lies need no target:
  // the last copying effect writes the screen, the rest then change it in place.
  size_t copying = effects ? effects->size() : 0;
  while (copying > 0 && (*effects)[copying - 1]->RendersInPlace()) --copying;
  if (copying == 0) {
    // Only what shows through every effect is drawn: a closing circle wipe hides the rest.
    PixelRect shown{0, 0, w, h};
    bool clipped = false;
    if (effects)
      for (Component* c : *effects) {
        PixelRect area;
        if (!c->ShownArea(w, h, area)) continue;
        int x0 = std::max(shown.x, area.x), y0 = std::max(shown.y, area.y);
        int x1 = std::min(shown.x + shown.width, area.x + area.width);
        int y1 = std::min(shown.y + shown.height, area.y + area.height);
        shown = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        clipped = true;
      }
    DrawWorld(camera, screen, clipped ? &shown : nullptr);
  } else if (RenderTarget* world = ScratchTarget(0, w, h)) {
    DrawWorld(camera, *world);
    RenderTarget* src = world;
    RenderStats::Current().group = kPassGroup;
    for (size_t i = 0; i < copying; ++i) {
      Component* c = (*effects)[i];
      RenderTarget* dst = i + 1 == copying ? nullptr : ScratchTarget(src == targets_[0].get() ? 1 : 0, w, h);
      // Without a second target this pass writes the screen and the chain ends there.
      bool last = !dst;
      if (last) dst = &screen;
      engine_.SafeCall(c, "OnRenderImage", [&] { c->OnRenderImage(src, dst); });
      if (last) break;
      src = dst;
    }
  } else {
    DrawWorld(camera, screen);  // no target to draw the passes through: the world as it is
  }
  RenderStats::Current().group = kPassGroup;
  for (size_t i = copying; effects && i < effects->size(); ++i) {
    Component* c = (*effects)[i];
    engine_.SafeCall(c, "OnRenderInPlace", [&] { c->OnRenderInPlace(screen); });
  }
}

void RenderSystem::EndOfFrame() {
  if (captures_.empty()) return;
  Image img = rendered_ ? ReadScreen() : Image{};
  auto pending = std::move(captures_);
  captures_.clear();
  for (auto& cb : pending)
    if (cb) cb(img);
}

void RenderSystem::Present() {
  if (window_ && rendered_) window_->Swap();
}

void RenderSystem::SceneUnloading() { renderers_.clear(); }

}  // namespace engine
