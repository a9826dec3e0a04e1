#pragma once
// The player's place among everyone on the board, as the rank server's standing request
// answers it: rank, board size, score and the rows around. A server without the request
// (404, or any other answer that is not a standing) leaves none, and nothing shows.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"

namespace orbit {

class WorldStanding {
 public:
  struct Row {
    std::int64_t rank = 0;
    std::string id;
    std::int64_t score = 0;
  };

  std::int64_t rank = 0;
  std::int64_t of = 0;
  std::int64_t score = 0;
  std::vector<Row> around;

  // None unless the text is a standing whose numbers hold together.
  static std::optional<WorldStanding> Parse(std::string_view text);
  // "World #1,234 of 56,789 · top 3 %" in the game's language.
  std::string Line() const;
  // The characters Line() can hold, for the font's glyph preparation.
  static std::string LineGlyphs();
  // 1234567 -> "1,234,567".
  static std::string Grouped(std::int64_t n);

  // Asks the server for the player's standing; `onStanding` gets it when one came back. None
  // without a server address.
  template <class F>
  static std::optional<engine::Routine> Ask(F onStanding);

  // The latest standing the game has, for the rank panel's second page.
  static std::optional<WorldStanding>& Latest();

 private:
  static std::optional<engine::Routine> AskFor(std::function<void(const WorldStanding&)> onStanding);
};

template <class F>
std::optional<engine::Routine> WorldStanding::Ask(F onStanding) {
  return AskFor(std::function<void(const WorldStanding&)>(std::move(onStanding)));
}

}  // namespace orbit
