/*
 * Builds gradients in a fixed array of three keys and blends between the two keys around a given
 * time.
 */
#include "engine/render/ColorGradient.h"

namespace engine {

ColorGradient ColorGradient::Two(Color start, Color end) {
  ColorGradient g;
  // The third key is a spare that keyCount leaves out of evaluation.
  g.keys = {Key{0, start}, Key{1, end}, Key{1, end}};
  g.keyCount = 2;
  return g;
}

ColorGradient ColorGradient::Three(Color start, Color middle, Color end, float middleTime) {
  ColorGradient g;
  g.keys = {Key{0, start}, Key{Clamp01(middleTime), middle}, Key{1, end}};
  g.keyCount = 3;
  return g;
}

Color ColorGradient::Evaluate(float t) const {
  // Keeps a keyCount outside the array's bounds from indexing past it.
  int n = std::clamp(keyCount, 1, static_cast<int>(keys.size()));
  t = Clamp01(t);
  if (t <= keys[0].time) return keys[0].color;
  for (int i = 1; i < n; ++i) {
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    if (t > b.time) continue;
    float span = b.time - a.time;
    // With keys at 0.25 and 1, t = 0.5 gives 0.25 / 0.75, a third of the way.
    return span > 0 ? Color::Lerp(a.color, b.color, (t - a.time) / span) : b.color;
  }
  return keys[n - 1].color;
}

}  // namespace engine
