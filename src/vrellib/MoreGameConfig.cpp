/*
 * Turns the JSON text of the more-games list into a MoreGameConfig. The FromText that takes
 * `warnings` does all the parsing and only collects its messages, while the one-argument form
 * wraps it and logs them on the calling thread. Each entry must pass the object, icon path and
 * store id checks in turn, and one that fails is dropped without ending the parse.
 */
#include "vrellib/MoreGameConfig.h"

#include "engine/core/Log.h"
#include "engine/services/Json.h"

namespace vrel {
namespace {

// A string field, or empty when missing or of another type.
std::string Field(const nlohmann::json& entry, const char* key) {
  auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// What reaches the log of a name from the server: short and printable.
std::string Shown(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 60)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
  if (text.size() > 60) out += "... (" + std::to_string(text.size()) + " characters)";
  return out;
}

}  // namespace

void MoreGameConfig::Dump() const {
  for (const MorePart& part : all_parts) engine::Log("more game url:" + part.url);
}

std::optional<MoreGameConfig> MoreGameConfig::FromText(std::string_view text) {
  std::vector<std::string> warnings;
  std::optional<MoreGameConfig> config = FromText(text, warnings);
  for (const std::string& line : warnings) engine::LogWarning(line);
  return config;
}

std::optional<MoreGameConfig> MoreGameConfig::FromText(std::string_view text, std::vector<std::string>& warnings) {
  engine::JsonParseResult parsed = engine::JsonParse(text);
  if (!parsed || !parsed.value->is_object()) {
    warnings.push_back("more games: the list is no JSON object " + Shown(parsed.error));
    return std::nullopt;
  }
  const nlohmann::json& doc = *parsed.value;
  MoreGameConfig config;
  auto parts = doc.find("all_parts");
  // An object without the array still counts as a list, an empty one, so MoreGame stores it over
  // the cached list.
  if (parts == doc.end() || !parts->is_array()) return config;
  size_t position = 0;
  for (const nlohmann::json& entry : *parts) {
    const std::string at = "more games: entry " + std::to_string(position++) + " skipped: ";
    // Counts kept entries, not read ones: skipped entries use up no room, and exactly 64 good ones
    // give no warning.
    if (config.all_parts.size() == kMaxParts) {
      warnings.push_back("more games: list longer than " + std::to_string(kMaxParts) + ", the rest skipped");
      break;
    }
    if (!entry.is_object()) {
      warnings.push_back(at + "not an object");
      continue;
    }
    MorePart part{Field(entry, "url"), Field(entry, "apple_id"), Field(entry, "package_name")};
    std::string why;
    if (!MorePart::IsSafeUrl(part.url, why)) {
      warnings.push_back(at + "icon path \"" + Shown(part.url) + "\" refused (" + why + ")");
      continue;
    }
    // One id is enough, but an overlong one drops the entry even when the other is fine.
    if ((part.apple_id.empty() && part.package_name.empty()) || part.apple_id.size() > kMaxIdLength ||
        part.package_name.size() > kMaxIdLength) {
      warnings.push_back(at + "no usable store id for " + part.url);
      continue;
    }
    config.all_parts.push_back(std::move(part));
  }
  return config;
}

}  // namespace vrel
