#pragma once
// The one text font of the process, shared by every UI text and the dialogs. Made on first
// use; measuring works without a GL context (glyph textures are made only when text draws).
namespace engine {

class Font;

class UiFont {
 public:
  static Font& Get();
  // Drops the font and its glyph textures; call while the GL context that drew them is alive.
  // The next Get() makes a fresh one.
  static void Release();
};

}  // namespace engine
