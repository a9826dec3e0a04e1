#pragma once
// Draws one sprite at its object's transform, tinted by a colour with alpha.
#include "engine/render/Renderer.h"
#include "engine/gfx/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
  ENGINE_COMPONENT(SpriteRenderer)
 public:
  Sprite sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;

  bool HasSprite() const { return sprite.rect.width > 0 && sprite.rect.height > 0; }
  Rect bounds() const override;
  void Draw(SpriteBatch& batch) override;
};

}  // namespace engine
