#pragma once
// Floats as text without std::to_chars for floating point, which the browser build's
// libc++ 13 lacks. C locale, as to_chars.
#include <string>

namespace engine {

class FloatText {
 public:
  // The fewest significant digits that read back as the same float ("0.1", "-7", "1e-05").
  static std::string Shortest(float value);
  // printf's %.{digits}g: at most `digits` significant digits, trailing zeros dropped.
  static std::string General(float value, int digits);
};

}  // namespace engine
