#pragma once
// Leaves fading copies of the object's SpriteRenderer sprite behind it as it moves: one
// every `interval` seconds of game time, or every `minDistance` moved when that is set.
// The copies are drawn by a SpriteTrailRenderer this component adds next to itself, one
// order below the sprite in its sorting layer, from a fixed ring of `maxCopies`.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class SpriteRenderer;
class SpriteTrailRenderer;

class SpriteTrail : public Component {
  ENGINE_COMPONENT(SpriteTrail)
 public:
  float interval = 0.05f;
  float minDistance = 0;  // > 0: spawn by distance moved instead of by time
  float lifetime = 0.3f;
  float startAlpha = 0.5f;
  Color tint = Color::White();  // multiplies the sprite's colour
  int maxCopies = 16;
  bool onlyWhenMoving = true;  // a still object leaves no copies under itself
  // Disabled: hide every copy at once (true) or let the ones out there finish fading.
  bool hideOnDisable = true;

  SpriteTrailRenderer* trailRenderer() const { return live_.renderer.Get(); }
  int visibleCopies() const;
  void Clear();

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  SpriteRenderer* Source();

  struct Live {
    Live() = default;
    Live(const Live&) {}
    Live& operator=(const Live&) = delete;
    Ref<SpriteTrailRenderer> renderer;
    Ref<SpriteRenderer> source;
    Vector2 lastSpawn{};
    float sinceSpawn = 0;
    bool missingLogged = false;
  };
  Live live_;
};

}  // namespace engine
