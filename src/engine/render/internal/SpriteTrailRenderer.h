#pragma once
// Draws the fading copies a SpriteTrail leaves. Added by the trail next to it, so copies
// keep fading while the trail itself is disabled. A fixed ring: the newest copy replaces
// the oldest, and steady frames allocate nothing. Fading follows game time.
#include <array>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class SpriteRenderer;
class Texture;

class SpriteTrailRenderer : public Renderer {
  ENGINE_COMPONENT(SpriteTrailRenderer)
 public:
  struct Copy {
    std::shared_ptr<Texture> texture;
    std::array<Vector2, 4> corners{};  // world space, as SpriteBatch::DrawQuad takes them
    Vector2 uvMin{}, uvMax{1, 1};
    Color color = Color::White();  // alpha is the starting alpha
    double bornAt = 0;             // game time
    float lifetime = 0;
  };

  // Ring size; changing it drops the copies.
  void SetCapacity(int copies);
  int capacity() const { return static_cast<int>(live_.ring.size()); }
  // A copy of the sprite as drawn now, fading from startAlpha to 0 over lifetime.
  void Push(const SpriteRenderer& source, Color tint, float startAlpha, float lifetime);
  void Clear();
  // Copies not yet faded out.
  int visibleCount() const;
  // Alpha of a copy now; 0 once it has faded.
  static float AlphaOf(const Copy& copy, double now);
  const std::vector<Copy>& copies() const { return live_.ring; }

  Rect bounds() const override;
  void Draw(SpriteBatch& batch) override;

 private:
  struct Live {
    Live() = default;
    Live(const Live&) {}
    Live& operator=(const Live&) = delete;
    std::vector<Copy> ring;
    int next = 0;
  };
  Live live_;
};

}  // namespace engine
