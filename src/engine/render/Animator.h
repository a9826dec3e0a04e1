#pragma once
// A state machine per object: each state plays a clip; named triggers move it from one
// state (or from any state) to another; a clip that ends may go on to a next state and
// call methods by name. Game time, so a time scale of 0 freezes it.
//
//   auto* anim = obj->AddComponent<Animator>();
//   anim->AddState("Idle", idleClip);
//   anim->AddState("Hit", hitClip, "Idle");      // back to Idle when Hit ends
//   anim->AddAnyStateTransition("hit", "Hit");
//   anim->SetTrigger("hit");
//
// A set trigger waits until a transition from the current state uses it (or ResetTrigger).
// A transition happens in the animator's frame step and starts the new state at time 0.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {

class SpriteRenderer;

struct AnimatorState {
  std::string name;
  AnimationClip clip;
  std::string next;  // entered when a clip that does not loop ends; empty: stay on its last frame
  float speed = 1;
};

struct AnimatorTransition {
  std::string from;  // empty: from any state
  std::string trigger;
  std::string to;
};

class Animator : public Component {
  ENGINE_COMPONENT(Animator)
 public:
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // entered on the first frame; empty: the first state
  float speed = 1;

  Animator& AddState(std::string name, AnimationClip clip, std::string next = {});
  Animator& AddTransition(std::string from, std::string trigger, std::string to);
  Animator& AddAnyStateTransition(std::string trigger, std::string to);

  // A name no transition uses logs one line (once per name) and is ignored.
  void SetTrigger(std::string_view trigger);
  void ResetTrigger(std::string_view trigger);
  bool IsTriggerSet(std::string_view trigger) const;
  // Enters the state now, at time 0, and poses the object. Unknown: one line, false.
  bool Play(std::string_view state);

  const std::string& currentStateName() const;  // empty before any state
  bool IsInState(std::string_view state) const { return currentStateName() == state; }
  float stateTime() const { return live_.time; }
  // Through the current clip, 0..1; a looping clip starts again at 0.
  float normalizedTime() const;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  struct Binding {
    Ref<GameObject> object;
    Ref<SpriteRenderer> renderer;
    bool resolved = false;
  };

  int FindState(std::string_view name) const;
  bool TriggerKnown(std::string_view trigger) const;
  void LogOnce(std::string_view kind, std::string_view what);
  void Enter(int state);
  void Advance(float dt);
  // Calls the current clip's events in (from, to]; false if a call changed the state.
  bool FireEvents(float from, float to);
  bool CheckTransitions();
  void ApplyPose();
  Binding& BindingFor(size_t track);

  // Runtime state: copies of the component start fresh.
  struct Live {
    Live() = default;
    Live(const Live&) {}
    Live& operator=(const Live&) = delete;
    int state = -1;
    float time = 0;
    float eventsFrom = -1;  // events after this time are still due in this pass of the clip
    bool ended = false;     // a clip that does not loop reached its end
    uint64_t entries = 0;   // counts Enter calls, to see a state change made from a callback
    std::vector<char> triggered;  // per transition
    std::vector<Binding> bindings;
    std::vector<std::string> logged;
    std::string method;  // the event's name, kept while its call runs
  };
  Live live_;
};

}  // namespace engine
