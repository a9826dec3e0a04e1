#pragma once
// Base of everything drawn in the world pass. Renderers are drawn back to front by
// sorting layer, then order in layer, then the order they were enabled in.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class SpriteBatch;

class Renderer : public Component {
 public:
  Renderer() = default;
  Renderer(const Renderer& o)
      : Component(o), sortingLayer(o.sortingLayer), sortingOrder(o.sortingOrder), visible_(o.visible_) {}

  int sortingLayer = 0;  // SortingLayers::ValueOf(name)
  int sortingOrder = 0;

  // Drawn while the component is enabled on an active object and `visible` holds;
  // hiding a renderer keeps its component running (trails, particles).
  bool visible() const { return visible_; }
  void SetVisible(bool on) { visible_ = on; }

  // World-space bounds, for culling and sizes.
  virtual Rect bounds() const = 0;
  virtual void Draw(SpriteBatch& batch) = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  uint64_t drawSequence = 0;  // set by the render system

 private:
  bool visible_ = true;
};

}  // namespace engine
