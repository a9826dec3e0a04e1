/*
 * Writes level pieces as JSON text. GenerateLevelJson copies each piece, and AppendPiece reads
 * borders, circles and spikes from the copy into one growing string. Helpers report failure by
 * setting lastError_ and returning false; Fail then logs it and gives an empty string, so
 * half-written text is not returned. List entries are written with a trailing comma that is popped
 * when the list closes, so an entry must end in exactly that one character.
 */
#include "level/GenerateJson.h"

#include <cmath>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/FloatText.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "level/CircleModel.h"

namespace orbit {
namespace {

using engine::GameObject;

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The whole name must match, in any ASCII letter case: "Circle2" gives CIRCLE_2, "circle2_big"
// gives nothing.
std::optional<CircleModel::CircleType> TypeOfSprite(std::string_view spriteName) {
  std::string lower = LowerAscii(spriteName);
  if (lower == "circle1") return CircleModel::CircleType::CIRCLE_1;
  if (lower == "circle2") return CircleModel::CircleType::CIRCLE_2;
  if (lower == "circle3") return CircleModel::CircleType::CIRCLE_3;
  if (lower == "circle4") return CircleModel::CircleType::CIRCLE_4;
  return std::nullopt;
}

std::string PieceLabel(size_t index, const GameObject& piece) {
  return "piece " + std::to_string(index) + " \"" + piece.name() + "\"";
}

}  // namespace

std::string GenerateJson::FormatFloat(float value) {
  if (value == 0) return "0";  // also -0, which is not negative
  return engine::FloatText::General(value, 7);
}

void GenerateJson::RemapReferences(const engine::CloneMap& map) {
  for (auto& piece : levelPieces) map.Remap(piece);
}

// Takes the error by value, so passing lastError_ itself is fine: it is copied before being
// assigned back.
std::string GenerateJson::Fail(std::string error) {
  lastError_ = std::move(error);
  engine::LogError("GenerateLevelJson: " + lastError_);
  return {};
}

bool GenerateJson::AppendNumber(std::string& text, float value, const std::string& where) {
  // "nan" or "inf" would make a text that no reader takes.
  if (!std::isfinite(value)) {
    lastError_ = where + " is not a finite number";
    return false;
  }
  text += FormatFloat(value);
  return true;
}

std::string GenerateJson::GenerateLevelJson() {
  // Cleared first, so that an error from an earlier run does not remain after a success.
  lastError_.clear();
  GameObject* self = gameObject();
  if (!self) return Fail("the writer is on no scene object");
  engine::Engine& engine = self->engine();
  std::string text = "{\n\t\"LevelPieces\":\n\t[\n";
  for (size_t i = 0; i < levelPieces.size(); ++i) {
    GameObject* original = levelPieces[i].Get();
    if (!original || original->IsDestroyed()) return Fail("piece " + std::to_string(i) + ": no scene object");
    // Work on an inactive copy at the origin so descendants' world positions are relative
    // to the piece's origin, whatever the original's place in the scene.
    GameObject* copy = engine.InstantiateInactive(original);
    if (!copy) return Fail("piece " + std::to_string(i) + ": could not copy");
    copy->transform().SetEulerAngles(original->transform().eulerAngles());
    copy->transform().SetPosition({0, 0, 0});
    // AppendPiece reads world positions, so the copy must still stand at the world origin once
    // parented, even when the writer's own object is elsewhere.
    copy->transform().SetParent(&self->transform(), true);
    // The result is held until the copy has been destroyed, so a failing piece does not leave its
    // copy in the scene.
    bool ok = AppendPiece(text, i, *copy);
    // Freed at the frame's end; marked destroyed now, so no lookup finds it meanwhile.
    engine.Destroy(copy);
    if (!ok) return Fail(lastError_);
  }
  text.pop_back();  // the comma after the last piece, or the opening's line feed
  text += "\n\t]\n}\n";
  return text;
}

bool GenerateJson::AppendPiece(std::string& text, size_t index, const GameObject& copy) {
  const std::string label = PieceLabel(index, copy);
  const engine::Transform* parts[4] = {};
  // The order here decides which part each name of the structured binding below receives. All four
  // are looked up before any text is added.
  const char* names[4] = {"BorderTop", "BorderBottom", "Circles", "Obstacles"};
  for (int k = 0; k < 4; ++k) {
    parts[k] = copy.transform().Find(names[k]);
    if (!parts[k]) {
      lastError_ = label + ": missing child \"" + names[k] + "\"";
      return false;
    }
  }
  const auto& [top, bottom, circles, obstacles] = parts;

  text += "\n\t\t{";
  text += "\n\t\t\t\"TopBorder\" : ";
  if (!AppendNumber(text, top->position().y, label + " BorderTop Y")) return false;
  text += ", \n";
  text += "\n\t\t\t\"BottomBorder\" : ";
  if (!AppendNumber(text, bottom->position().y, label + " BorderBottom Y")) return false;
  text += ", \n";
  text += "\n\t\t\t\"Circles\":\n\t\t\t[";

  auto appendPosition = [&](const GameObject& child, const std::string& where) {
    // The world position includes the parent's offset: with no rotation or scaling, a circle at x
    // 2 under a Circles node at x 1 is written as 3.
    engine::Vector3 p = child.transform().position();
    text += "\n\t\t\t\t{";
    text += "\n\t\t\t\t\t\"Position\":";
    text += "\n\t\t\t\t\t\t{";
    text += "\n\t\t\t\t\t\t\t \"x\": ";
    if (!AppendNumber(text, p.x, where + " X")) return false;
    text += ", ";
    text += "\n\t\t\t\t\t\t\t \"y\": ";
    if (!AppendNumber(text, p.y, where + " Y")) return false;
    text += "\n\t\t\t\t\t\t},";
    return true;
  };

  int written = 0;
  for (const GameObject* child : circles->children()) {
    // Tests the child's own flag because the copy's root is inactive, which would make every child
    // count as inactive in the hierarchy.
    if (child->IsDestroyed() || !child->activeSelf() || !child->CompareTag("Circle")) continue;
    const std::string where = label + " circle \"" + child->name() + "\"";
    const auto* renderer = child->GetComponent<engine::SpriteRenderer>();
    // A circle without a sprite fails the whole text, while an unknown sprite name below only
    // drops that circle with a warning.
    if (!renderer || renderer->sprite.name.empty()) {
      lastError_ = where + ": no sprite";
      return false;
    }
    // Settled before anything is appended, so a circle left out leaves no partial entry.
    auto type = TypeOfSprite(renderer->sprite.name);
    if (!type) {
      engine::LogWarning("GenerateLevelJson: " + where + ": sprite \"" + renderer->sprite.name +
                         "\" names no circle type, left out");
      continue;
    }
    if (!appendPosition(*child, where)) return false;
    text += "\n\t\t\t\t\t\"Type\": \"";
    text += CircleModel::TypeName(*type);
    text += "\"";
    text += "\n\t\t\t\t},";
    ++written;
  }
  // With no circle written the last character is the opening bracket, which must stay.
  if (written > 0) text.pop_back();
  text += "\n\t\t\t],";
  text += "\n\t\t\t\"Spikes\":\n\t\t\t[";

  // Reset for the spikes; a count left over from the circles would make an empty spike list lose
  // its bracket.
  written = 0;
  for (const GameObject* child : obstacles->children()) {
    // No tag is checked here: each active child of Obstacles is written as a spike.
    if (child->IsDestroyed() || !child->activeSelf()) continue;
    const std::string where = label + " spike \"" + child->name() + "\"";
    if (!appendPosition(*child, where)) return false;
    text += "\n\t\t\t\t\t\"Scale\": ";
    // Only x is stored, and it is the child's own scale: unlike the position, it leaves out any
    // scaling by parents.
    if (!AppendNumber(text, child->transform().localScale().x, where + " scale")) return false;
    text += "\n\t\t\t\t},";
    ++written;
  }
  if (written > 0) text.pop_back();
  text += "\n\t\t\t]";
  // GenerateLevelJson removes this comma after the last piece.
  text += "\n\t\t},";
  return true;
}

}  // namespace orbit
