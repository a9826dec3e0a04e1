/*
 * Works out the geometry of a sprite's quad from its pixel rect, pivot and scale. Size feeds
 * LocalCorners, while UvMin and UvMax give the matching texture coordinates. Pass the same flip
 * flags to the corner and UV calls, because one moves the quad and the other turns the picture.
 */
#include "engine/gfx/Sprite.h"

#include "engine/gfx/Texture.h"

namespace engine {

Sprite Sprite::FromTexture(std::shared_ptr<Texture> texture, Vector2 pivot, float pixelsPerUnit) {
  Sprite sprite;
  // Must come before the move below, which empties the pointer.
  if (texture) sprite.rect = {0, 0, float(texture->Width()), float(texture->Height())};
  sprite.texture = std::move(texture);
  sprite.pivot = pivot;
  sprite.pixelsPerUnit = pixelsPerUnit;
  return sprite;
}

Vector2 Sprite::Size() const {
  float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.f;
  return {rect.width / ppu, rect.height / ppu};
}

std::array<Vector2, 4> Sprite::LocalCorners(bool flipX, bool flipY) const {
  Vector2 size = Size();
  // A rect 200 pixels wide at 100 pixels per unit with pivot.x 0.25 spans -0.5 to 1.5; flipX makes
  // that -1.5 to 0.5.
  float x0 = -pivot.x * size.x, x1 = x0 + size.x;
  float y0 = -pivot.y * size.y, y1 = y0 + size.y;
  // Mirroring about the pivot; UvMin/UvMax swap to match, so the picture flips, not the corners.
  if (flipX) { float t = x0; x0 = -x1; x1 = -t; }
  if (flipY) { float t = y0; y0 = -y1; y1 = -t; }
  return {Vector2{x0, y0}, Vector2{x1, y0}, Vector2{x1, y1}, Vector2{x0, y1}};
}

Vector2 Sprite::UvMin(bool flipX, bool flipY) const {
  // A null texture divides by 1, which leaves the rect's pixel values as coordinates.
  float w = texture && texture->Width() > 0 ? float(texture->Width()) : 1.f;
  float h = texture && texture->Height() > 0 ? float(texture->Height()) : 1.f;
  Vector2 lo{rect.x / w, rect.y / h}, hi{(rect.x + rect.width) / w, (rect.y + rect.height) / h};
  return {flipX ? hi.x : lo.x, flipY ? hi.y : lo.y};
}

Vector2 Sprite::UvMax(bool flipX, bool flipY) const {
  float w = texture && texture->Width() > 0 ? float(texture->Width()) : 1.f;
  float h = texture && texture->Height() > 0 ? float(texture->Height()) : 1.f;
  Vector2 lo{rect.x / w, rect.y / h}, hi{(rect.x + rect.width) / w, (rect.y + rect.height) / h};
  return {flipX ? lo.x : hi.x, flipY ? lo.y : hi.y};
}

}  // namespace engine
