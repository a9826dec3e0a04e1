#pragma once
// Draws two sprite renderers that cover the same corners, `over` fading in over `under` (two
// backgrounds cross-fading), as one quad when both images are opaque: one screen of pixels
// instead of two, and no blending. It hides the two from the world pass while it is enabled
// and draws them one after the other when they do not line up.
#include "engine/core/Handle.h"
#include "engine/render/Renderer.h"

namespace engine {

class SpriteRenderer;

class CrossFadeRenderer : public Renderer {
  ENGINE_COMPONENT(CrossFadeRenderer)
 public:
  CrossFadeRenderer() = default;
  CrossFadeRenderer(const CrossFadeRenderer& o) : Renderer(o), under(o.under), over(o.over) {}

  Ref<SpriteRenderer> under;
  Ref<SpriteRenderer> over;

  Rect bounds() const override;
  void Draw(SpriteBatch& batch) override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  void Hide(bool hidden);
};

}  // namespace engine
