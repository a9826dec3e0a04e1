#pragma once
// What a tween can animate. Every animated type packs into four floats, so the
// manager stores start, end and from values without knowing the type; only the
// getter and setter keep it.
#include <functional>
#include <type_traits>
#include <variant>

#include "engine/core/Math.h"

namespace engine {

struct TweenValue {
  float v[4] = {0, 0, 0, 0};

  // Component-wise, unclamped: overshooting eases overshoot the value too.
  static TweenValue Lerp(const TweenValue& a, const TweenValue& b, float t) {
    TweenValue r;
    for (int i = 0; i < 4; ++i) r.v[i] = a.v[i] + (b.v[i] - a.v[i]) * t;
    return r;
  }

  template <class T>
  static TweenValue Pack(const T& value) {
    if constexpr (std::is_same_v<T, float>) return {{value, 0, 0, 0}};
    else if constexpr (std::is_same_v<T, Vector2>) return {{value.x, value.y, 0, 0}};
    else if constexpr (std::is_same_v<T, Vector3>) return {{value.x, value.y, value.z, 0}};
    else return {{value.r, value.g, value.b, value.a}};
  }

  template <class T>
  T Unpack() const {
    if constexpr (std::is_same_v<T, float>) return v[0];
    else if constexpr (std::is_same_v<T, Vector2>) return {v[0], v[1]};
    else if constexpr (std::is_same_v<T, Vector3>) return {v[0], v[1], v[2]};
    else return {v[0], v[1], v[2], v[3]};
  }
};

template <class T>
concept Tweenable = std::is_same_v<T, float> || std::is_same_v<T, Vector2> ||
                    std::is_same_v<T, Vector3> || std::is_same_v<T, Color>;

template <Tweenable T>
struct TweenAccessorOf {
  std::function<T()> get;
  std::function<void(T)> set;
};

// Index order is the value kind: From<T> checks it matches the tween's own.
using TweenAccessor = std::variant<TweenAccessorOf<float>, TweenAccessorOf<Vector2>,
                                   TweenAccessorOf<Vector3>, TweenAccessorOf<Color>>;

template <Tweenable T>
constexpr int TweenKindOf() {
  if constexpr (std::is_same_v<T, float>) return 0;
  else if constexpr (std::is_same_v<T, Vector2>) return 1;
  else if constexpr (std::is_same_v<T, Vector3>) return 2;
  else return 3;
}

}  // namespace engine
