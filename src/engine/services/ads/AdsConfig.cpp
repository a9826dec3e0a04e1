/*
 * Turns a JSON file into advert settings, with a default behind each field. LoadDefault reads the
 * file through Load and FromJson, then lays the command line's mode over the result; FromJson
 * itself reads no mode. The override is one string for the whole process, so it has to be set
 * before LoadDefault runs to have an effect.
 */
#include "engine/services/ads/AdsConfig.h"

#include <algorithm>
#include <cmath>
#include "engine/render/Assets.h"
#include "engine/core/AtomicFile.h"
#include "engine/services/Json.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Built on first use, so it is ready whatever order static objects are initialised in.
std::string& OverrideRef() {
  static std::string mode;
  return mode;
}

float Seconds(const nlohmann::json& doc, std::string_view field, float fallback) {
  float v = JsonGet<float>(doc, field, fallback);
  // A negative time such as -2 becomes 0. Infinity and NaN take the fallback, since an infinite
  // wait would never end.
  return std::isfinite(v) ? std::max(0.f, v) : fallback;
}

std::vector<std::string> Strings(const nlohmann::json& doc, std::string_view field,
                                 std::vector<std::string> fallback) {
  const nlohmann::json* v = JsonField(doc, field);
  // Anything but an array gives the fallback, while an empty array is taken at its word: "cards":
  // [] means no cards. Items that are empty or not strings are left out.
  if (!v || !v->is_array()) return fallback;
  std::vector<std::string> out;
  for (const auto& item : *v)
    if (item.is_string() && !item.get_ref<const std::string&>().empty()) out.push_back(item.get<std::string>());
  return out;
}

}  // namespace

AdsConfig AdsConfig::FromJson(const nlohmann::json& doc) {
  AdsConfig c;
  c.fillRate = std::clamp(JsonGet<float>(doc, "fill_rate", c.fillRate), 0.f, 1.f);
  c.fillDelaySeconds = Seconds(doc, "fill_delay_seconds", c.fillDelaySeconds);
  c.interstitialCountdownSeconds = Seconds(doc, "interstitial_countdown_seconds", c.interstitialCountdownSeconds);
  c.videoLengthSeconds = Seconds(doc, "video_length_seconds", c.videoLengthSeconds);
  c.videoSkippable = JsonGet<bool>(doc, "video_skippable", c.videoSkippable);
  c.videoSkipAfterSeconds = Seconds(doc, "video_skip_after_seconds", c.videoSkipAfterSeconds);
  // A retry every frame would flood the log.
  c.videoRetrySeconds = std::max(1.f, Seconds(doc, "video_retry_seconds", c.videoRetrySeconds));
  c.defaultPlacement = JsonGet<std::string>(doc, "default_placement", c.defaultPlacement);
  c.placements = Strings(doc, "placements", c.placements);
  c.disabledPlacements = Strings(doc, "disabled_placements", c.disabledPlacements);
  c.cards = Strings(doc, "cards", c.cards);
  c.seed = JsonGet<uint32_t>(doc, "seed", c.seed);
  // The default placement always exists, whatever the list says.
  if (std::find(c.placements.begin(), c.placements.end(), c.defaultPlacement) == c.placements.end())
    c.placements.push_back(c.defaultPlacement);
  return c;
}

AdsConfig AdsConfig::Load(const std::string& path) {
  std::string text, error;
  bool missing = false;
  if (!AtomicFile::Read(path, text, error, missing)) {
    if (missing)
      LogWarning("ads: no config " + path + ", using defaults");
    else
      LogError("ads: config unreadable " + path + " (" + error + "), using defaults");
    return AdsConfig{};
  }
  JsonParseResult parsed = JsonParseTolerant(text);
  // A bare number or list is valid JSON too, so the object check is needed besides the parse. The
  // parse result is tested first because a failed one has no value to look at.
  if (!parsed || !parsed.value->is_object()) {
    LogError("ads: config unreadable " + path + " (" + (parsed ? "not an object" : parsed.error) +
             "), using defaults");
    return AdsConfig{};
  }
  return FromJson(*parsed.value);
}

AdsConfig AdsConfig::LoadDefault() {
  AdsConfig c = Load(Assets::PathOf(kPath));
  // No override must skip the call, as ApplyOverride would log an empty mode as unknown.
  if (!CommandLineOverride().empty()) c.ApplyOverride(CommandLineOverride());
  return c;
}

bool AdsConfig::IsOverride(std::string_view m) { return m == "fill" || m == "nofill" || m == "fail"; }

bool AdsConfig::ApplyOverride(std::string_view m) {
  if (m == "fill") mode = AdsMode::AlwaysFill;
  else if (m == "nofill") mode = AdsMode::NoFill;
  else if (m == "fail") mode = AdsMode::Fail;
  else {
    LogWarning("ads: unknown mode " + std::string(m) + " (fill, nofill or fail)");
    return false;
  }
  Log("ads: mode " + std::string(m));
  return true;
}

bool AdsConfig::SetCommandLineOverride(std::string_view m) {
  // An empty mode passes without the name check and so clears an earlier override. A refused one
  // leaves the earlier override in place.
  if (!m.empty() && !IsOverride(m)) return false;
  OverrideRef() = std::string(m);
  return true;
}

const std::string& AdsConfig::CommandLineOverride() { return OverrideRef(); }

}  // namespace engine
