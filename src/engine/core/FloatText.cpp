/*
 * Formats floats through snprintf; Shortest raises the precision until strtof returns the same
 * value.
 */
#include "engine/core/FloatText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

std::string FloatText::Shortest(float value) {
  // NaN is unequal even to itself, so the loop's match test could never succeed for it.
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[32] = {};
  // Nine significant digits always read back exactly; most values need far fewer.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    // 0.1f stops at one digit; 16777216 needs eight, as seven read back as 16777220.
    if (std::strtof(buffer, nullptr) == value) break;
  }
  return buffer;
}

std::string FloatText::General(float value, int digits) {
  char buffer[48] = {};
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
  return buffer;
}

}  // namespace engine
