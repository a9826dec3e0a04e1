#pragma once
// Reads level file text into piece records. Tolerant: comments and trailing commas are
// accepted. Strict about content: every listed key is required, keys are case-sensitive,
// numbers become floats, a "Type" must name a circle type in any letter case. Other keys
// are ignored. A fault fails the whole text with one error naming it; nothing throws.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/LevelPieceModel.h"

namespace orbit {

class LevelFileReader {
 public:
  // The pieces in file order with levelPieceIndex 0, 1, 2, ...; on failure none, and
  // `error` says where and what (`piece 3: missing key "TopBorder"`).
  static std::optional<std::vector<LevelPieceModel>> Parse(std::string_view text, std::string& error);
};

}  // namespace orbit
