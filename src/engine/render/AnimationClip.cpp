/*
 * Builds keyframe tracks and samples them at a given time. The typed adders pack their values into
 * four floats and pass them to AddTrack, which sorts by time. Evaluate relies on that order
 * without checking it, so code that edits a track's keys directly must keep the times rising.
 */
#include "engine/render/AnimationClip.h"

#include <algorithm>
#include <limits>

namespace engine {

std::array<float, 4> AnimationTrack::Evaluate(float t) const {
  if (keys.empty()) return {};
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // First key after t; keys are few, a scan is as quick as a search.
  size_t hi = 1;
  while (hi < keys.size() && keys[hi].time <= t) ++hi;
  // Keys that share a time make a jump: with times 0, 1, 1, 2, t = 1 scans past both middle keys
  // and starts from the second, while a t just below 1 still blends towards the first.
  const AnimationKey& a = keys[hi - 1];
  const AnimationKey& b = keys[hi];
  if (property == AnimatedProperty::Active) return a.value;
  float span = b.time - a.time;
  // Keys at 0.2 and 0.6 with t = 0.3 give 0.1 / 0.4 = 0.25.
  float f = span > 0 ? (t - a.time) / span : 1.f;
  std::array<float, 4> out{};
  for (size_t i = 0; i < 4; ++i) out[i] = Lerp(a.value[i], b.value[i], f);
  return out;
}

AnimationTrack& AnimationClip::AddTrack(std::string path, AnimatedProperty property, std::vector<AnimationKey> keys) {
  // Stable, so keys with equal times keep the caller's order, which decides the two sides of a
  // jump.
  std::stable_sort(keys.begin(), keys.end(), [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
  tracks.push_back(AnimationTrack{std::move(path), property, std::move(keys)});
  // The reference points into the vector, so adding another track may invalidate it.
  return tracks.back();
}

namespace {
template <class T, class F>
std::vector<AnimationKey> Keys(std::initializer_list<std::pair<float, T>> in, F toValue) {
  std::vector<AnimationKey> out;
  out.reserve(in.size());
  for (auto& [time, v] : in) out.push_back(AnimationKey{time, toValue(v)});
  return out;
}
std::array<float, 4> FromVector(Vector3 v) { return {v.x, v.y, v.z, 0}; }
}  // namespace

AnimationClip& AnimationClip::AddLocalPosition(std::string path, std::initializer_list<std::pair<float, Vector3>> keys) {
  AddTrack(std::move(path), AnimatedProperty::LocalPosition, Keys(keys, FromVector));
  return *this;
}

AnimationClip& AnimationClip::AddLocalScale(std::string path, std::initializer_list<std::pair<float, Vector3>> keys) {
  AddTrack(std::move(path), AnimatedProperty::LocalScale, Keys(keys, FromVector));
  return *this;
}

AnimationClip& AnimationClip::AddAlpha(std::string path, std::initializer_list<std::pair<float, float>> keys) {
  // Alpha sits in slot 0 here but in slot 3 of a Color key, so readers must go by the property.
  AddTrack(std::move(path), AnimatedProperty::Alpha, Keys(keys, [](float a) { return std::array<float, 4>{a, 0, 0, 0}; }));
  return *this;
}

AnimationClip& AnimationClip::AddColor(std::string path, std::initializer_list<std::pair<float, engine::Color>> keys) {
  AddTrack(std::move(path), AnimatedProperty::Color,
           Keys(keys, [](engine::Color c) { return std::array<float, 4>{c.r, c.g, c.b, c.a}; }));
  return *this;
}

AnimationClip& AnimationClip::AddActive(std::string path, std::initializer_list<std::pair<float, bool>> keys) {
  AddTrack(std::move(path), AnimatedProperty::Active,
           Keys(keys, [](bool on) { return std::array<float, 4>{on ? 1.f : 0.f, 0, 0, 0}; }));
  return *this;
}

AnimationClip& AnimationClip::CallAt(float time, std::string method) {
  // Unlike keys, events stay in call order, not time order.
  events.push_back(AnimationEvent{time, std::move(method)});
  return *this;
}

AnimationClip& AnimationClip::CallAtEnd(std::string method) {
  // Infinity lies past any finite length, so the event stays at the end even if length changes
  // later.
  return CallAt(std::numeric_limits<float>::infinity(), std::move(method));
}

}  // namespace engine
