#pragma once
// The more-games list ("moregame.json"): {"all_parts": [{"url", "apple_id", "package_name"}]}
// mapped by field name. Entries the game cannot use are skipped with one log line each.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vrellib/MorePart.h"

namespace vrel {

class MoreGameConfig {
 public:
  // More would only be downloaded for a button that shows one icon at a time.
  static constexpr size_t kMaxParts = 64;
  static constexpr size_t kMaxIdLength = 200;

  std::vector<MorePart> all_parts;

  // Writes each entry's url to the log.
  void Dump() const;

  // None (one log line) when the text is no JSON object. Missing keys leave a field empty
  // and other keys are ignored; an entry that is no object, has no usable icon path, or
  // names no store id (nothing to open) is skipped.
  static std::optional<MoreGameConfig> FromText(std::string_view text);
  // The same, touching no shared state (safe on another thread): the lines it would log
  // are added to `warnings` instead.
  static std::optional<MoreGameConfig> FromText(std::string_view text, std::vector<std::string>& warnings);
};

}  // namespace vrel
