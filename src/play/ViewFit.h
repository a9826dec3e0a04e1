#pragma once
// Keeps what rides with the camera just outside the view it shows on this screen: the
// world's top and bottom, the piece killer further down, and the backgrounds large enough
// to cover it. A screen narrower than the field fits the field's width and shows more
// height, so these move out with the view's edges.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace orbit {

class ViewFit : public engine::Component {
  ENGINE_COMPONENT(ViewFit)
 public:
  engine::Ref<engine::GameObject> worldTop;
  engine::Ref<engine::GameObject> worldBottom;
  engine::Ref<engine::GameObject> pieceKiller;
  engine::Ref<engine::SpriteRenderer> bg_back;
  engine::Ref<engine::SpriteRenderer> bg_front;
  float borderGap = 0.5f;  // beyond the view's top and bottom edges
  float killerGap = 2.5f;  // beyond its bottom edge
  // The backgrounds' scale that covers a view of baseViewSize.
  float backgroundScale = 1;
  engine::Vector2 baseViewSize{9, 16};

  void Start() override;
  void LateUpdate() override;
  void RemapReferences(const engine::CloneMap& map) override;

 private:
  void Fit(engine::Camera& camera);
  engine::Vector2 fitted_{-1, -1};
};

}  // namespace orbit
