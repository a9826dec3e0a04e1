#pragma once
// Colour (alpha included) over a 0..1 span from two or three keys, linear between keys.
// A fixed array so particle systems and copies of them never allocate for it.
#include <array>

#include "engine/core/Math.h"

namespace engine {

struct ColorGradient {
  struct Key {
    float time = 0;
    Color color = Color::White();
  };

  std::array<Key, 3> keys{Key{0, Color::White()}, Key{1, Color::White()}, Key{1, Color::White()}};
  int keyCount = 2;  // 2 or 3; keys in rising time

  static ColorGradient Constant(Color c) { return Two(c, c); }
  static ColorGradient Two(Color start, Color end);
  static ColorGradient Three(Color start, Color middle, Color end, float middleTime = 0.5f);

  // t outside 0..1 is clamped; before the first key the first colour holds, after the last the last.
  Color Evaluate(float t) const;
};

}  // namespace engine
