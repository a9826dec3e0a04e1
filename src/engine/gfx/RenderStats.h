#pragma once
// Counters the draw layer bumps so tests and the frame report can see batching at work, and
// the pixels each draw covers (its area on the target, clipped to it) for overdraw figures.
#include <array>

#include "engine/core/Math.h"

namespace engine {

struct RenderStats {
  static constexpr int kGroups = 16;  // who drew what: the render system sets `group`

  int drawCalls = 0;  // every glDrawElements/glDrawArrays we issue
  int quads = 0;      // quads submitted through SpriteBatch
  int blits = 0;      // full-screen passes
  double pixels = 0;        // covered by draws and passes (clears not counted)
  double blendedPixels = 0; // of those, drawn with blending on
  double clearedPixels = 0;
  double copiedPixels = 0;  // copied between targets with no shader (also in `pixels`)
  int group = 0;
  std::array<double, kGroups> groupPixels{};
  // The drawn part of the target in clip space while a scissor limits drawing.
  Vector2 clipLow{-1, -1};
  Vector2 clipHigh{1, 1};

  void AddPixels(double covered, bool blended) {
    pixels += covered;
    if (blended) blendedPixels += covered;
    groupPixels[static_cast<unsigned>(group) % kGroups] += covered;
  }

  // Process-wide: there is one GL context and one frame loop.
  static RenderStats& Current();
  static void Reset();
};

}  // namespace engine
