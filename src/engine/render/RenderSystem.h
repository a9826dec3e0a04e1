#pragma once
// Draws a frame: the world through the main camera into an off-screen target, the
// camera object's image effects in component order, the result to the screen, then
// the UI on top, untouched by the effects. Effects at the end of the chain that work on
// the finished picture where it lies (a mask) need no target: without a copying effect
// the world goes straight to the screen, only where those effects still show it. Does nothing without a window (logic tests,
// --no-render), so game code never needs to know.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/gfx/Image.h"

namespace engine {

class Engine;
class Window;
class Renderer;
class RenderTarget;
class SpriteBatch;
class Blitter;
class Material;
class ShaderStore;
class TextureStore;
class Camera;
class Texture;

// Something drawn over the finished world picture in screen pixels (UI canvases, dialogs).
class OverlayDrawer {
 public:
  virtual ~OverlayDrawer() = default;
  virtual int OverlayOrder() const = 0;  // lower first
  virtual void DrawOverlay(SpriteBatch& batch, int screenWidth, int screenHeight) = 0;
  // True while it paints every pixel opaque: what lies under it is then not drawn at all.
  virtual bool CoversScreen() const { return false; }
};

class RenderSystem : public EngineSystem {
 public:
  explicit RenderSystem(Engine& engine);
  ~RenderSystem() override;

  static RenderSystem& Get();

  // Rendering starts once a window (with its GL context) is attached.
  bool Attach(Window* window, std::string assetsDir);
  bool HasContext() const { return window_ != nullptr; }
  Window* window() const { return window_; }

  void AddRenderer(Renderer* r);
  void RemoveRenderer(Renderer* r);
  void AddOverlay(OverlayDrawer* o);
  void RemoveOverlay(OverlayDrawer* o);

  // Full-screen pass for image effects; copies unchanged without a usable material.
  void Blit(RenderTarget& source, RenderTarget& destination, const Material* material);
  // Over these triangles only (0..1 texture space of the destination, three a triangle).
  void Blit(RenderTarget& source, RenderTarget& destination, const Material* material,
            std::span<const Vector2> triangles);
  // The destination's colour times the alpha the material writes, over the triangles within clip.
  void Multiply(RenderTarget& destination, const Material& material, std::span<const Vector2> triangles,
                PixelRect clip);
  // For a pass drawn in place that reads the picture under it: the area of the screen copied
  // into a target of the screen's size, at the same place (the rest of it is stale). Valid
  // until the next frame's world is drawn. Null when no target can be made.
  RenderTarget* PictureCopy(RenderTarget& screen, PixelRect area);
  ShaderStore* shaders() const { return shaders_.get(); }
  TextureStore* textures() const { return textures_.get(); }
  SpriteBatch* batch() const { return batch_.get(); }

  // Gets a scene's drawing ready before it plays, so no frame in play pays for a first use:
  // compiles the named effect shaders (as ShaderStore::Find takes them), loads the textures
  // (as TextureStore::Get takes them), makes the effects' off-screen target, and draws each
  // shader and the sprite batch's kinds of quad once into that target and the screen (a
  // software rasteriser builds its code on the first draw of each). Call it while a scene
  // loads, before the frame draws: what it leaves on the screen is drawn over.
  // A texture can be kept at a scale (Texture::Load): pictures shown smaller than drawn.
  // One not loaded now (a picture loaded as it comes) only has its scale kept for then.
  struct TextureToPrepare {
    std::string path;
    float scale = 1.f;
    bool loadNow = true;
  };
  // Shaders named in inPlaceShaders are also drawn as masks (Multiply) on the screen.
  void Prepare(std::span<const std::string> shaderNames, std::span<const TextureToPrepare> textures,
               std::span<const std::string> inPlaceShaders = {});

  // Reads the finished frame at the end of this frame (before presenting).
  void RequestCapture(std::function<void(const Image&)> onCaptured);
  void CaptureToFile(std::string path);
  // Reads what is on the screen buffer now (tests, after a frame's render step).
  Image ReadScreen() const;

  void BeginFrame() override;
  void Render() override;
  void EndOfFrame() override;
  void Present() override;
  void SceneUnloading() override;

  int lastDrawCalls = 0;

  // Which RenderStats group a world renderer's pixels count to (benches and tools sort them
  // by what they show); unset, every world draw counts to group 0. Image passes and
  // overlays have groups of their own.
  std::function<int(const Renderer&)> drawGroupOf;
  static constexpr int kPassGroup = 14;
  static constexpr int kOverlayGroup = 15;

 private:
  // Screen:: takes the drawable's size now.
  void TakeScreenSize();
  // Clip: the world is drawn only there (the target is still cleared whole).
  void DrawWorld(Camera* camera, RenderTarget& target, const PixelRect* clip = nullptr);
  // The world and the camera's image passes, ending on the screen.
  void DrawScene(Camera* camera, RenderTarget& screen, int w, int h);
  // Null when the driver refuses a target of that size: it is not asked again for the same
  // size, so the refusal is logged once and the passes that need one are left out.
  RenderTarget* ScratchTarget(int index, int width, int height);
  bool ScreenHasAlpha();
  void DrawEachQuadKind(RenderTarget& target, std::span<const std::shared_ptr<Texture>> textures);

  Engine& engine_;
  Window* window_ = nullptr;
  std::unique_ptr<SpriteBatch> batch_;
  std::unique_ptr<Blitter> blitter_;
  std::unique_ptr<ShaderStore> shaders_;
  std::unique_ptr<TextureStore> textures_;
  std::unique_ptr<RenderTarget> targets_[2];
  std::pair<int, int> refusedTargetSize_{0, 0};
  // Whether the drawing buffer has alpha (-1: not asked yet); the scratch targets follow it.
  int screenAlpha_ = -1;
  std::vector<Renderer*> renderers_;
  std::vector<OverlayDrawer*> overlays_;
  std::vector<std::function<void(const Image&)>> captures_;
  uint64_t sequence_ = 0;
  bool rendered_ = false;
};

}  // namespace engine
