/*
 * Applies layout values from a JSON array to named scene objects. Each entry names an object, a
 * layout kind and a phone and a pad value; ApplyOne checks them, finds or adds the matching config
 * component, fills it and puts it into effect. An entry that fails one of these checks is logged
 * and skipped, and the others still apply.
 */
#include "vrellib/LayoutPresets.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "engine/services/TextResources.h"
#include "vrellib/CameraConfig.h"
#include "vrellib/PositionConfig.h"
#include "vrellib/ScaleConfig.h"
#include "vrellib/Helper.h"

namespace vrel {
namespace {
using nlohmann::json;

// Exactly two numbers are accepted; [1, 2, 3] or [1, "2"] gives no value.
std::optional<engine::Vector2> Vec2(const json& v) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return std::nullopt;
  return engine::Vector2{v[0].get<float>(), v[1].get<float>()};
}
std::optional<engine::Vector3> Vec3(const json& v) {
  if (!v.is_array() || v.size() != 3) return std::nullopt;
  for (const json& c : v)
    if (!c.is_number()) return std::nullopt;
  return engine::Vector3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}
template <class T>
T* Own(engine::GameObject* obj) {
  // Reuses an existing component, so applying presets again updates it instead of adding a second
  // one.
  if (T* found = obj->GetComponent<T>()) return found;
  return obj->AddComponent<T>();
}

// False (and one line) when the preset cannot be applied.
bool ApplyOne(engine::Engine& e, const json& preset, int index) {
  const std::string where = "layout preset " + std::to_string(index);
  if (!preset.is_object() || !preset.contains("object") || !preset["object"].is_string()) {
    engine::LogWarning(where + ": no object named");
    return false;
  }
  const std::string objectName = preset["object"].get<std::string>();
  const std::string layout = preset.value("layout", std::string());
  engine::GameObject* obj = e.Find(objectName);
  // A missing value becomes JSON null, which fails the number and array checks below, so absent
  // and mistyped values take the same path.
  const json phone = preset.value("phone", json()), pad = preset.value("pad", json());
  if (layout == "CameraConfig") {
    // Values are checked before the object, and both before Own, so a rejected preset leaves no
    // new component behind. The comma form logs and then yields false.
    if (!phone.is_number() || !pad.is_number()) return engine::LogWarning(where + ": sizes are numbers"), false;
    if (!obj) return engine::LogWarning(where + ": no object " + objectName), false;
    auto* config = Own<CameraConfig>(obj);
    config->phone_and_pad = {phone.get<float>(), pad.get<float>()};
    config->ApplyConfig();
    return true;
  }
  if (layout == "PositionConfig") {
    const auto a = Vec2(phone), b = Vec2(pad);
    if (!a || !b) return engine::LogWarning(where + ": positions are [x, y]"), false;
    if (!obj) return engine::LogWarning(where + ": no object " + objectName), false;
    auto* config = Own<PositionConfig>(obj);
    config->phone_pos = *a;
    config->pad_pos = *b;
    config->Apply();
    return true;
  }
  if (layout == "ScaleConfig") {
    const auto a = Vec3(phone), b = Vec3(pad);
    if (!a || !b) return engine::LogWarning(where + ": scales are [x, y, z]"), false;
    if (!obj) return engine::LogWarning(where + ": no object " + objectName), false;
    auto* config = Own<ScaleConfig>(obj);
    config->phone_scale = *a;
    config->pad_scale = *b;
    // The scale is set here directly, where the other two kinds go through a method of their
    // component.
    obj->transform().SetLocalScale(Helper::Vector3P(*a, *b));
    return true;
  }
  // The name comes from the data, so the log line shows at most 40 bytes of it.
  engine::LogWarning(where + ": no layout \"" + layout.substr(0, 40) + "\", " + objectName + " keeps its default");
  return false;
}

}  // namespace

// Returns how many presets took effect: three entries with a bad middle one give 2. The index in
// the log lines counts from 0.
int LayoutPresets::Apply(engine::Engine& engine, std::string_view text) {
  // With exceptions turned off, broken text parses to a discarded value, which is not an array and
  // ends in the warning below.
  const json presets = json::parse(text, nullptr, false);
  if (!presets.is_array()) {
    engine::LogWarning("layout presets: not a JSON array");
    return 0;
  }
  int applied = 0;
  for (size_t i = 0; i < presets.size(); ++i) applied += ApplyOne(engine, presets[i], static_cast<int>(i)) ? 1 : 0;
  return applied;
}

int LayoutPresets::ApplyResource(engine::Engine& engine, std::string_view name) {
  const engine::TextResources* texts = engine::Services::Current().textResources;
  if (!texts) {
    engine::LogWarning("layout presets: no text resources");
    return 0;
  }
  const std::optional<std::string> text = texts->Load(name);
  // A resource that yields no text counts as zero presets applied, with no log line from here.
  return text ? Apply(engine, *text) : 0;
}

}  // namespace vrel
