#pragma once
// Shortcuts on scene objects (world position and rotation), the layer-mask test and
// the in-place list shuffle of the level streaming.
#include <chrono>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace engine {
class GameObject;
}

namespace orbit {

class Extensions {
 public:
  static void SetX(engine::GameObject* obj, float x);
  static float GetX(const engine::GameObject* obj);
  static void SetY(engine::GameObject* obj, float y);
  static float GetY(const engine::GameObject* obj);
  static void SetZ(engine::GameObject* obj, float z);
  static void SetRotationX(engine::GameObject* obj, float degrees);
  static void SetRotationY(engine::GameObject* obj, float degrees);
  static void SetRotationZ(engine::GameObject* obj, float degrees);

  // Layer numbers beyond 31 wrap: only the low five bits pick the mask bit.
  static constexpr bool ContainsLayer(uint32_t mask, int32_t layer) {
    return (mask & (1u << (static_cast<uint32_t>(layer) & 31u))) != 0;
  }

  // Descending Fisher-Yates with a fresh generator per call, seeded from the clock, or from
  // the run seed so a seeded run repeats.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    std::mt19937 rng(engine::Random::NextSeed());
    Shuffle(list, rng);
  }
  // The same with the caller's generator: seeded runs and tests.
  template <class T, class Rng>
  static void Shuffle(std::vector<T>& list, Rng& rng) {
    int n = static_cast<int>(list.size());
    while (n > 1) {
      int k = engine::Random::Range(rng, 0, n - 1);
      --n;
      using std::swap;
      swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
    }
  }
};

}  // namespace orbit
