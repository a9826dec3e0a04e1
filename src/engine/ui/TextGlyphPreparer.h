#pragma once
// Rasterises, once, the glyphs of every text of the scene (hidden panels too) and the extra
// characters (digits: scores and counts change while playing) at each text's size, so a
// panel first shown mid-game puts no glyph into the atlas then. It works in its first late
// step: by then the scene's creation hooks have set each text's words and size.
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {

class Engine;

class TextGlyphPreparer : public Component {
  ENGINE_COMPONENT(TextGlyphPreparer)
 public:
  std::string extraCharacters = "0123456789";

  void LateUpdate() override;
  // Returns how many texts were gone through.
  static int PrepareScene(Engine& engine, std::string_view extraCharacters);

 private:
  bool done_ = false;
};

}  // namespace engine
