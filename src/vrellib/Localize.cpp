/*
 * Picks one of two language sets by Helper::IsChina and writes it into the Text and UiImage beside
 * the component, skipping whichever is absent. Awake does this once, while the other methods redo
 * part of it or force one language.
 */
#include "vrellib/Localize.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "vrellib/Helper.h"

namespace vrel {

void Localize::Awake() {
  const bool china = Helper::IsChina();
  auto* text = GetComponent<engine::Text>();
  auto* image = GetComponent<engine::UiImage>();
  // With only_change_font set, the text stays as the scene has it, while the picture and font size
  // still follow the language.
  if (text && !only_change_font) text->text = china ? chinese : english;
  // An unset picture clears the sprite.
  if (image) image->sprite = china ? china_pic : english_pic;
  if (text) text->fontSize = china ? china_font_size : english_font_size;
}

// Rewrites just the text, whatever only_change_font says; the picture and font size stay.
void Localize::UpdateText() {
  if (auto* text = GetComponent<engine::Text>()) text->text = Helper::IsChina() ? chinese : english;
}

void Localize::ForceEnglish() {
  auto* text = GetComponent<engine::Text>();
  if (text) text->text = english;
  if (auto* image = GetComponent<engine::UiImage>()) image->sprite = english_pic;
  if (text) text->fontSize = english_font_size;
}

void Localize::ForceChina() {
  auto* text = GetComponent<engine::Text>();
  if (text) text->text = chinese;
  if (auto* image = GetComponent<engine::UiImage>()) image->sprite = china_pic;
  if (text) text->fontSize = china_font_size;
}

}  // namespace vrel
