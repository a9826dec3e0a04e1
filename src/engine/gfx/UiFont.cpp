/*
 * Keeps one lazily made Font in a function-local static; references from Get dangle once Release
 * has run.
 */
#include "engine/gfx/UiFont.h"

#include <memory>

#include "engine/gfx/Font.h"

namespace engine {
namespace {
std::unique_ptr<Font>& Slot() {
  static std::unique_ptr<Font> font;
  return font;
}
}  // namespace

Font& UiFont::Get() {
  auto& font = Slot();
  if (!font) font = Font::Create();
  return *font;
}

void UiFont::Release() { Slot().reset(); }

}  // namespace engine
