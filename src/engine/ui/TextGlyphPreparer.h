#pragma once
// Rasterises, once, the glyphs of every text of the scene (hidden panels too) and the extra
// characters (digits: scores and counts change while playing) at each text's size, so a
// panel first shown mid-game puts no glyph into the atlas then. It works in its first late
// step: by then the scene's creation hooks have set each text's words and size.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {

class Engine;
class Text;

class TextGlyphPreparer : public Component {
  ENGINE_COMPONENT(TextGlyphPreparer)
 public:
  std::string extraCharacters = "0123456789";

  // Characters that text will show besides its own and the extras (words of a line
  // composed while playing), prepared at its size only.
  void AlsoFor(const Ref<Text>& text, std::string characters);

  void LateUpdate() override;
  // Returns how many texts were gone through.
  int PrepareScene(Engine& engine);

 private:
  struct Also {
    Ref<Text> text;
    std::string characters;
  };
  std::vector<Also> also_;
  bool done_ = false;
};

}  // namespace engine
