/*
 * Turns the rank text into entries: a bad root gives no list at all, while a bad field only falls
 * back to its default. Parse and IsList both go through Root, so they agree on what a list is.
 */
#include "vrellib/RankList.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/services/Json.h"

namespace vrel {
namespace {

using nlohmann::json;

// Converting an out-of-range double to int is undefined, so NaN becomes 0 and the ends saturate:
// 3e9 gives 2147483647. A fraction is cut towards zero, 2.9 to 2.
int Clamp(double v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

// A number, or a string of a decimal integer ("37", "-2"); anything else is 0.
int ScoreOf(const json& v) {
  // Tested first because is_number_integer is true for unsigned values too, and one above the
  // int64 range would turn negative there.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                            : static_cast<int>(u);
  }
  if (v.is_number_integer()) return Clamp(static_cast<double>(v.get<std::int64_t>()));
  if (v.is_number_float()) return Clamp(v.get<double>());
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    long long n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // The whole string must be used up: "3.7" stops at the point and gives 0, as does a number too
    // long for long long.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return 0;
    return Clamp(static_cast<double>(n));
  }
  return 0;
}

std::string IdOf(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return engine::JsonWrite(v);
  return {};
}

std::optional<json> Root(std::string_view text) {
  if (text.empty() || text.size() > RankList::kMaxTextBytes) return std::nullopt;
  engine::JsonParseResult parsed = engine::JsonParse(text);
  if (!parsed || !(parsed.value->is_array() || parsed.value->is_object())) return std::nullopt;
  return std::move(parsed.value);
}

}  // namespace

std::optional<std::vector<RankList::Entry>> RankList::Parse(std::string_view text, std::size_t maxEntries) {
  std::optional<json> root = Root(text);
  if (!root) return std::nullopt;
  std::vector<Entry> entries;
  entries.reserve(std::min(root->size(), maxEntries));
  for (const json& item : *root) {
    if (entries.size() >= maxEntries) break;
    Entry entry;
    if (item.is_object()) {
      if (const json* score = engine::JsonField(item, "score")) entry.score = ScoreOf(*score);
      if (const json* id = engine::JsonField(item, "id")) entry.id = IdOf(*id);
    }
    // Pushed even when the item is no object, so later entries keep their places.
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool RankList::IsList(std::string_view text) { return Root(text).has_value(); }

}  // namespace vrel
