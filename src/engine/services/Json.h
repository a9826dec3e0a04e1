#pragma once
// JSON reading and writing on nlohmann/json that never lets an exception out.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

struct JsonParseResult {
  std::optional<nlohmann::json> value;
  std::string error;  // empty on success
  explicit operator bool() const { return value.has_value(); }
};

// Strict JSON.
JsonParseResult JsonParse(std::string_view text);
// Hand-edited files: // and /* */ comments and trailing commas are allowed.
JsonParseResult JsonParseTolerant(std::string_view text);
// Invalid UTF-8 in strings is written as U+FFFD rather than failing. indent < 0: one line.
std::string JsonWrite(const nlohmann::json& value, int indent = -1);
// Blanks out commas that are followed (past whitespace and comments) by ] or }.
std::string StripTrailingCommas(std::string_view text);

// The member `field` of `obj`, or nullptr when obj is no object or has no such member.
const nlohmann::json* JsonField(const nlohmann::json& obj, std::string_view field);

// Typed member read: a missing member, a wrong type or an out-of-range number gives `fallback`.
template <class T>
T JsonGet(const nlohmann::json& obj, std::string_view field, T fallback) {
  const nlohmann::json* v = JsonField(obj, field);
  if (!v) return fallback;
  if constexpr (std::is_same_v<T, bool>) {
    return v->is_boolean() ? v->get<bool>() : fallback;
  } else if constexpr (std::is_integral_v<T>) {
    if (v->is_number_unsigned()) {
      auto u = v->get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return fallback;
      return static_cast<T>(u);
    }
    if (v->is_number_integer()) {
      auto i = v->get<std::int64_t>();
      if constexpr (std::is_signed_v<T>) {
        if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            i > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
          return fallback;
      } else {
        if (i < 0 || static_cast<std::uint64_t>(i) > std::numeric_limits<T>::max()) return fallback;
      }
      return static_cast<T>(i);
    }
    return fallback;
  } else if constexpr (std::is_floating_point_v<T>) {
    return v->is_number() ? v->get<T>() : fallback;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return v->is_string() ? v->get<std::string>() : fallback;
  } else {
    static_assert(std::is_same_v<T, nlohmann::json>, "JsonGet: bool, integer, floating or string");
    return *v;
  }
}

// String literals as fallback read as std::string.
inline std::string JsonGet(const nlohmann::json& obj, std::string_view field, const char* fallback) {
  return JsonGet<std::string>(obj, field, std::string(fallback));
}

}  // namespace engine
