#pragma once
// A region of a texture with a pivot and a scale, as sprite renderers and UI images use it.
#include <array>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Texture;

struct Sprite {
  std::shared_ptr<Texture> texture;
  Rect rect;                        // in texture pixels, from the bottom-left corner
  Vector2 pivot = {0.5f, 0.5f};     // normalised within rect; (0,0) bottom-left
  float pixelsPerUnit = 100;        // texture pixels per world unit
  std::string name;                 // file stem ("circle1"), as scene tools read it

  // The whole texture.
  static Sprite FromTexture(std::shared_ptr<Texture> texture, Vector2 pivot = {0.5f, 0.5f},
                            float pixelsPerUnit = 100);

  // Size in world units. A non-positive pixelsPerUnit counts as 100 rather than dividing by 0.
  Vector2 Size() const;
  // Bottom-left, bottom-right, top-right, top-left around the pivot, in world units.
  // A flip mirrors the quad about the pivot, so a flipped sprite stays on its pivot.
  std::array<Vector2, 4> LocalCorners(bool flipX = false, bool flipY = false) const;
  // Texture coordinates of the rect's bottom-left and top-right (swapped on a flipped axis).
  Vector2 UvMin(bool flipX = false, bool flipY = false) const;
  Vector2 UvMax(bool flipX = false, bool flipY = false) const;
};

}  // namespace engine
