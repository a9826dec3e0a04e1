/*
 * Fills the font's glyph atlas ahead of use. The first late step makes one pass over the scene's
 * texts, then over the requests queued by AlsoFor, and the component switches itself off. A
 * request queued after that pass takes effect only if PrepareScene is called again.
 */
#include "engine/ui/TextGlyphPreparer.h"

#include <set>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/FrameNotes.h"
#include "engine/gfx/Font.h"
#include "engine/ui/Text.h"
#include "engine/gfx/UiFont.h"

namespace engine {

void TextGlyphPreparer::LateUpdate() {
  if (done_) return;
  done_ = true;
  PrepareScene(gameObject()->engine());
  SetEnabled(false);
}

void TextGlyphPreparer::AlsoFor(const Ref<Text>& text, std::string characters) {
  also_.push_back(Also{text, std::move(characters)});
}

int TextGlyphPreparer::PrepareScene(Engine& engine) {
  Font& font = UiFont::Get();
  int before = font.RasterisedCount();
  std::set<std::pair<int, float>> sizes;  // (font size, pixels per unit) given the extras already
  int texts = 0;
  for (Text* text : engine.FindObjectsOfType<Text>(true)) {
    float ppu = text->pixelsPerUnit();
    font.Prepare(text->text, float(text->fontSize), ppu);
    // emplace reports true only for a new pair, so ten texts at size 24 and one density go through
    // the extras once.
    if (sizes.emplace(text->fontSize, ppu).second) font.Prepare(extraCharacters, float(text->fontSize), ppu);
    ++texts;
  }
  for (const Also& also : also_)
    if (Text* text = also.text.Get()) font.Prepare(also.characters, float(text->fontSize), text->pixelsPerUnit());
  FrameNotes::Add("glyphs prepared", std::to_string(font.RasterisedCount() - before) + " for " +
                                         std::to_string(texts) + " texts");
  return texts;
}

}  // namespace engine
