#pragma once
// Keyframed values over time for an Animator, built in code:
//   AnimationClip pop{.name = "Pop", .length = 0.3f};
//   pop.AddLocalScale("", {{0, {1, 1, 1}}, {0.3f, {1.2f, 1.2f, 1}}}).CallAtEnd("Popped");
// Tracks target this object ("") or a child by name or "a/b" path. Values are linear
// between keys (a step for the active flag) and hold the first and last key outside them.
#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class AnimatedProperty { LocalPosition, LocalScale, Alpha, Color, Active };

struct AnimationKey {
  float time = 0;
  std::array<float, 4> value{};
};

struct AnimationTrack {
  std::string path;
  AnimatedProperty property = AnimatedProperty::LocalPosition;
  std::vector<AnimationKey> keys;  // rising time

  std::array<float, 4> Evaluate(float time) const;
};

struct AnimationEvent {
  float time = 0;  // at or past the clip's length: when the clip ends
  std::string method;
};

struct AnimationClip {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;

  AnimationClip& AddLocalPosition(std::string path, std::initializer_list<std::pair<float, Vector3>> keys);
  AnimationClip& AddLocalScale(std::string path, std::initializer_list<std::pair<float, Vector3>> keys);
  // SpriteRenderer colour alpha, or the whole colour.
  AnimationClip& AddAlpha(std::string path, std::initializer_list<std::pair<float, float>> keys);
  AnimationClip& AddColor(std::string path, std::initializer_list<std::pair<float, engine::Color>> keys);
  AnimationClip& AddActive(std::string path, std::initializer_list<std::pair<float, bool>> keys);
  // Sends the method by name to the animated object's components (GameObject::SendMessage).
  AnimationClip& CallAt(float time, std::string method);
  AnimationClip& CallAtEnd(std::string method);

  AnimationTrack& AddTrack(std::string path, AnimatedProperty property, std::vector<AnimationKey> keys);
};

}  // namespace engine
