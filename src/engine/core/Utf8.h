#pragma once
// UTF-8 decoding for drawing and measuring text (the engine's and VrelLib's). Malformed
// input never stops a string from drawing.
#include <cstddef>
#include <string_view>

namespace engine {

class Utf8 {
 public:
  static constexpr char32_t kReplacement = 0xFFFD;
  // Decodes the code point at `at` and moves `at` past it. Truncated, overlong, surrogate and
  // out-of-range sequences give U+FFFD and skip one byte, so decoding resynchronises.
  // Call only with at < text.size().
  static char32_t Next(std::string_view text, size_t& at);
  static size_t CountCodePoints(std::string_view text);
};

}  // namespace engine
