/*
 * Each frame Update scales game time, Advance moves the clip on, poses its targets and calls due
 * events, and CheckTransitions then uses up a waiting trigger. Start, Play, a finished clip and a
 * transition all change state through Enter, which resets the clip's progress and poses at once.
 * Event methods may call back into this component, so Enter counts entries, and code that has just
 * run events compares that count before going on with the old state. State names are looked up
 * when used, so states and transitions can be added in either order.
 */
#include "engine/render/Animator.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// As the upper bound of an event interval this takes in whatever is left in the pass, even events
// placed past the clip's length.
constexpr float kEnd = std::numeric_limits<float>::infinity();
// A huge step over a short looping clip calls each event at most this many times.
constexpr int kMaxWrapsPerStep = 8;
}  // namespace

Animator& Animator::AddState(std::string name, AnimationClip clip, std::string next) {
  states.push_back(AnimatorState{std::move(name), std::move(clip), std::move(next)});
  return *this;
}

Animator& Animator::AddTransition(std::string from, std::string trigger, std::string to) {
  transitions.push_back(AnimatorTransition{std::move(from), std::move(trigger), std::move(to)});
  return *this;
}

Animator& Animator::AddAnyStateTransition(std::string trigger, std::string to) {
  return AddTransition({}, std::move(trigger), std::move(to));
}

// Linear search for the first match, so a later state with a duplicate name cannot be reached by
// name.
int Animator::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

// The reference can point into states, so adding a state may invalidate it.
const std::string& Animator::currentStateName() const {
  static const std::string none;
  return live_.state >= 0 && live_.state < static_cast<int>(states.size()) ? states[size_t(live_.state)].name : none;
}

float Animator::normalizedTime() const {
  if (live_.state < 0 || live_.state >= static_cast<int>(states.size())) return 0;
  float length = states[size_t(live_.state)].clip.length;
  // A clip without length counts as finished, which also avoids dividing by zero.
  return length > 0 ? Clamp01(live_.time / length) : 1.f;
}

// The key joins kind and name, as in "state:Run", so one name can still be logged once under each
// kind.
void Animator::LogOnce(std::string_view kind, std::string_view what) {
  std::string key = std::string(kind) + ":" + std::string(what);
  for (auto& k : live_.logged)
    if (k == key) return;
  live_.logged.push_back(key);
  LogWarning("animator unknown-" + std::string(kind) + " " + std::string(what) + " " + name());
}

bool Animator::TriggerKnown(std::string_view trigger) const {
  for (auto& t : transitions)
    if (t.trigger == trigger) return true;
  return false;
}

void Animator::SetTrigger(std::string_view trigger) {
  if (!TriggerKnown(trigger)) {
    LogOnce("trigger", trigger);
    return;
  }
  // Transitions may have been added since the last resize. Growing gives the new ones a 0 flag and
  // keeps the flags already set.
  live_.triggered.resize(transitions.size(), 0);
  for (size_t i = 0; i < transitions.size(); ++i)
    if (transitions[i].trigger == trigger) live_.triggered[i] = 1;
}

void Animator::ResetTrigger(std::string_view trigger) {
  if (!TriggerKnown(trigger)) {
    LogOnce("trigger", trigger);
    return;
  }
  live_.triggered.resize(transitions.size(), 0);
  for (size_t i = 0; i < transitions.size(); ++i)
    if (transitions[i].trigger == trigger) live_.triggered[i] = 0;
}

bool Animator::IsTriggerSet(std::string_view trigger) const {
  for (size_t i = 0; i < transitions.size() && i < live_.triggered.size(); ++i)
    if (live_.triggered[i] && transitions[i].trigger == trigger) return true;
  return false;
}

bool Animator::Play(std::string_view state) {
  int s = FindState(state);
  if (s < 0) {
    LogOnce("state", state);
    return false;
  }
  Enter(s);
  return true;
}

// Sized when the object first wakes (pools wake their copies up front), so neither the
// first frame nor the first trigger in play allocates.
void Animator::Awake() { live_.triggered.resize(transitions.size(), 0); }

void Animator::Start() {
  live_.triggered.resize(transitions.size(), 0);
  // A Play call before Start has already chosen a state, and the default must not replace it.
  if (live_.state >= 0 || states.empty()) return;
  int s = defaultState.empty() ? 0 : FindState(defaultState);
  if (s < 0) {
    LogOnce("state", defaultState);
    s = 0;
  }
  Enter(s);
}

void Animator::Enter(int state) {
  live_.state = state;
  live_.time = 0;
  live_.eventsFrom = -1;  // events at time 0 are called by the first step
  live_.ended = false;
  ++live_.entries;
  // The old bindings match the previous clip's tracks by index, so they are replaced before
  // ApplyPose resolves new ones.
  live_.bindings.assign(states[size_t(state)].clip.tracks.size(), Binding{});
  ApplyPose();
}

void Animator::Update() {
  if (live_.state < 0 || live_.state >= static_cast<int>(states.size())) return;
  float dt = Time::deltaTime() * speed * states[size_t(live_.state)].speed;
  uint64_t entry = live_.entries;
  if (dt > 0) Advance(dt);
  // A state entered during this step keeps at least until the next frame before a trigger can move
  // it on. A step of 0 still gets past here, so triggers work while the clip stands still.
  if (live_.entries != entry || !isActiveAndEnabled()) return;
  CheckTransitions();
}

void Animator::Advance(float dt) {
  if (live_.ended) return;
  int state = live_.state;
  float length = std::max(0.f, states[size_t(state)].clip.length);
  float t = live_.time + dt;

  // A looping clip with no length is handled here too, because the wrapping loop below could never
  // bring t under a length of 0.
  if (!states[size_t(state)].clip.loop || length <= 0) {
    bool ends = t >= length;
    live_.time = std::min(t, length);
    ApplyPose();
    float from = live_.eventsFrom;
    // Written before the calls: an event that enters a state sets this back to -1, and a later
    // write would lose the new state's events at time 0.
    live_.eventsFrom = live_.time;
    if (!FireEvents(from, ends ? kEnd : live_.time) || !ends) return;
    // Time left over past the end is dropped, so the next state starts at exactly 0.
    live_.ended = true;
    std::string_view next = states[size_t(state)].next;
    if (next.empty()) return;
    if (int n = FindState(next); n >= 0) Enter(n);
    else LogOnce("state", next);
    return;
  }

  int wraps = 0;
  // Each turn finishes one pass. With length 1, time 0.9 and a step of 0.2, t is 1.1: events after
  // 0.9 are called, t drops to 0.1, and the code below calls those from 0 up to 0.1.
  while (t >= length) {
    float from = live_.eventsFrom;
    live_.eventsFrom = -1;
    if (!FireEvents(from, kEnd)) return;
    t -= length;
    // At the cap the remaining whole passes are skipped. With length 1 and t at 12.25, eight turns
    // leave 4.25 and fmod keeps 0.25, which ends the loop.
    if (++wraps >= kMaxWrapsPerStep) t = std::fmod(t, length);
  }
  live_.time = t;
  ApplyPose();
  float from = live_.eventsFrom;
  live_.eventsFrom = t;
  FireEvents(from, t);
}

bool Animator::FireEvents(float from, float to) {
  uint64_t entry = live_.entries;
  size_t state = size_t(live_.state);
  // Indexes, not references: a called method may add states or events.
  for (size_t i = 0; state < states.size() && i < states[state].clip.events.size(); ++i) {
    const AnimationEvent& e = states[state].clip.events[i];
    float at = std::max(0.f, e.time);
    // The open lower end keeps an event from being called again by the next step, which starts
    // where this one stopped. A negative event time counts as 0 and is still above the starting
    // value of -1.
    if (!(at > from && at <= to)) continue;
    // Copied first because the called method may grow the vectors and leave e dangling.
    live_.method = e.method;
    if (!gameObject()->SendMessage(live_.method)) LogOnce("method", live_.method);
    if (live_.entries != entry || IsDestroyed() || !isActiveAndEnabled()) return false;
  }
  return true;
}

bool Animator::CheckTransitions() {
  // The flags can be fewer than the transitions when some were added after the last resize; those
  // count as not set.
  size_t n = std::min(transitions.size(), live_.triggered.size());
  bool anySet = false;
  for (size_t i = 0; i < n; ++i) anySet |= live_.triggered[i] != 0;
  if (!anySet) return false;
  const std::string& current = currentStateName();
  // Transitions from any state first, then the current state's own, each in the order added.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < n; ++i) {
      const AnimatorTransition& t = transitions[i];
      bool fromAny = t.from.empty();
      if (!live_.triggered[i] || fromAny != (pass == 0) || (!fromAny && t.from != current)) continue;
      // Clears the trigger on every transition that shares it, so one SetTrigger causes at most
      // one change. A transition to an unknown state uses it up as well.
      for (size_t j = 0; j < n; ++j)
        if (transitions[j].trigger == t.trigger) live_.triggered[j] = 0;
      int to = FindState(t.to);
      if (to < 0) {
        LogOnce("state", t.to);
        return false;
      }
      Enter(to);
      return true;
    }
  }
  return false;
}

Animator::Binding& Animator::BindingFor(size_t track) {
  Binding& b = live_.bindings[track];
  if (b.resolved) return b;
  // Marked before the lookup, so a failed search is not repeated every frame. A child added later
  // is found only after the state is entered again.
  b.resolved = true;
  const AnimationTrack& t = states[size_t(live_.state)].clip.tracks[track];
  GameObject* target = gameObject();
  if (!t.path.empty()) {
    Transform* found = transform().Find(t.path);
    target = found ? found->gameObject() : nullptr;
  }
  if (!target) {
    LogOnce("target", t.path);
    return b;
  }
  b.object = target->Self();
  if (t.property == AnimatedProperty::Alpha || t.property == AnimatedProperty::Color) {
    if (auto* r = target->GetComponent<SpriteRenderer>()) b.renderer = r->Self<SpriteRenderer>();
    else LogOnce("sprite-renderer", t.path.empty() ? name() : t.path);
  }
  return b;
}

void Animator::ApplyPose() {
  size_t state = size_t(live_.state);
  for (size_t i = 0; state < states.size() && i < states[state].clip.tracks.size() && i < live_.bindings.size(); ++i) {
    Binding& b = BindingFor(i);
    GameObject* go = b.object.Get();
    // A target that was not found, or no longer exists, skips its own track and leaves the others
    // running.
    if (!go) continue;
    const AnimationTrack& track = states[state].clip.tracks[i];
    std::array<float, 4> v = track.Evaluate(live_.time);
    switch (track.property) {
      case AnimatedProperty::LocalPosition: go->transform().SetLocalPosition({v[0], v[1], v[2]}); break;
      case AnimatedProperty::LocalScale: go->transform().SetLocalScale({v[0], v[1], v[2]}); break;
      case AnimatedProperty::Alpha:
        if (auto* r = b.renderer.Get()) r->color.a = v[0];
        break;
      case AnimatedProperty::Color:
        if (auto* r = b.renderer.Get()) r->color = Color{v[0], v[1], v[2], v[3]};
        break;
      case AnimatedProperty::Active: go->SetActive(v[0] > 0.5f); break;
    }
  }
}

}  // namespace engine
