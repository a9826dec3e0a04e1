#pragma once
// Gives its UI text or UI image the Chinese or the English content and font size once, when
// it is created, by the device language. Our texts all draw in the one shared font, which
// holds both scripts, so english_font is kept for scenes that name one and changes nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/gfx/Sprite.h"

namespace engine {
class Font;
}

namespace vrel {

class Localize : public engine::Component {
  ENGINE_COMPONENT(Localize)
 public:
  bool only_change_font = false;
  std::shared_ptr<engine::Font> english_font;
  int32_t english_font_size = 14;
  int32_t china_font_size = 14;
  std::string chinese;
  std::string english;
  engine::Sprite china_pic;
  engine::Sprite english_pic;

  void Awake() override;
  void UpdateText();
  void ForceEnglish();
  void ForceChina();
};

}  // namespace vrel
