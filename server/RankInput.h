#pragma once
// The rank service's outside input checked and parsed: ids, numbers, form bodies, each with
// its limit.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RankStore.h"

namespace orbit::server {

// What the rank service accepts from the outside. Everything else is refused.
struct RankLimits {
  static constexpr std::size_t MAX_ID_LENGTH = 64;
  static constexpr std::int64_t MAX_SCORE = 1000000;
  static constexpr int MIN_LEVEL = 1;
  static constexpr int MAX_LEVEL = 1000;
  static constexpr std::size_t MAX_BODY = 4096;
  static constexpr std::size_t MAX_KEY_LENGTH = 64;
};

// The reason a request was refused; empty when it was accepted.
template <class T>
struct Parsed {
  std::optional<T> value;
  std::string error;
};

// A player id: 1 to 64 digits and underscores.
bool IsPlayerId(std::string_view text);

// A plain decimal integer (digits only, no sign, no spaces) within [low, high].
std::optional<std::int64_t> ParseDecimal(std::string_view text, std::int64_t low, std::int64_t high);

// Splits an application/x-www-form-urlencoded text into decoded name/value pairs in order.
// Fails on a bad percent escape or a pair without "=".
std::optional<std::vector<std::pair<std::string, std::string>>> ParseForm(std::string_view text);

// The upload form: exactly the fields id, score and level, each once. Given `proof`, a
// fourth field "proof" after them is taken too (its text, not yet decoded).
// A field "key" (the player's install key) may come with them, before the proof: given
// `key`, its text goes there (empty without one).
Parsed<Submission> ParseUpload(std::string_view body, std::string* proof = nullptr, bool* hasProof = nullptr,
                               std::string* key = nullptr);

// A ticket request's form: id and level, and the install key when the game has one.
struct TicketRequest {
  std::string id;
  int level = 0;
  std::string key;
};
Parsed<TicketRequest> ParseTicketRequest(std::string_view body);

// The level of a rank query from the raw request target. The game's client sends the
// query string after two question marks ("...php??level=1"); one is accepted too.
Parsed<int> ParseQueryLevel(std::string_view target);

}  // namespace orbit::server
