#pragma once
// Root of a UI tree, drawn over the finished world picture (after every image pass). The
// tree is laid out in canvas units: with ScaleWithScreenSize, a reference resolution
// (720x1280 portrait) scaled to the screen by a blend of the width and height ratios
// (matchWidthOrHeight: 0 follows the width, 1 the height), as a canvas scaler does.
// Active objects draw depth-first in child order, so later siblings are on top.
// A Canvas below another canvas is drawn by the outer one, in its place in the tree.
// Drawing batches as a canvas batcher does: a graphic may move earlier past graphics it does
// not overlap, so graphics of one texture draw in one run; anything that overlaps keeps its
// order, so what you see is the tree order.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Camera;
class Graphic;
class SpriteBatch;

class Canvas : public Component, public OverlayDrawer {
  ENGINE_COMPONENT(Canvas)
 public:
  // Screen space with a camera draws like the overlay; the camera is kept for game code.
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  // Expand scales by the smaller of the width and height ratios, so the whole reference
  // area is always on screen and the canvas grows past it along the longer side.
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

  static constexpr int kMaxSortingOrder = 32767;

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  float planeDistance = 100;
  int sortingLayer = 0;  // SortingLayers::ValueOf(name)
  int sortingOrder = 0;  // -32768..32767
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{720, 1280};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.5f;  // MatchWidthOrHeight
  float constantScaleFactor = 1;  // ConstantPixelSize

  // Screen pixels per canvas unit on the current screen.
  float scaleFactor() const;
  float ScaleFactorFor(int screenWidth, int screenHeight) const;
  // A blend of log2 ratios, so halving one side and doubling the other cancels out. A
  // screen or reference without area gives 1.
  static float ScaleWithScreen(int screenWidth, int screenHeight, Vector2 reference, float match);
  // The canvas in canvas units.
  Vector2 size() const;
  // No Canvas on any ancestor.
  bool isRootCanvas() const;
  UiFrame RootFrame(int screenWidth, int screenHeight) const;

  // Topmost raycast target under the point (screen pixels), or null.
  Graphic* Raycast(Vector2 screen) const;

  int OverlayOrder() const override;
  void DrawOverlay(SpriteBatch& batch, int screenWidth, int screenHeight) override;

  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  struct DrawItem {
    Graphic* graphic = nullptr;
    UiFrame frame;
    float alpha = 1;
    Rect bounds;  // screen pixels
    const void* key = nullptr;
    int depth = 0;
    int index = 0;
  };
  void Collect(const GameObject& obj, const UiFrame& frame, float alpha, SpriteBatch& batch, float ppu);

  std::vector<DrawItem> items_;  // this frame's graphics, reused
};

}  // namespace engine
