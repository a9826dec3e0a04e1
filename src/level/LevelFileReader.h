#pragma once
// Reads level file text into piece records. Tolerant: comments and trailing commas are
// accepted. Strict about content: every listed key is required, keys are case-sensitive,
// numbers become floats, a "Type" must name a circle type in any letter case. Other keys
// are ignored. Numbers must be sane for the play field: positions and borders within
// kMaxExtent of the piece's origin, borders in order (bottom below top), a spike's scale (its
// sign is its turning sense) between kMinScale and kMaxScale either way. A fault fails the
// whole text with one error naming it; nothing throws.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/LevelPieceModel.h"

namespace orbit {

class LevelFileReader {
 public:
  static constexpr float kMaxExtent = 1000;
  static constexpr float kMinScale = 0.01f;
  static constexpr float kMaxScale = 100;

  // The pieces in file order with levelPieceIndex 0, 1, 2, ...; on failure none, and
  // `error` says where and what (`piece 3: missing key "TopBorder"`).
  static std::optional<std::vector<LevelPieceModel>> Parse(std::string_view text, std::string& error);
};

}  // namespace orbit
