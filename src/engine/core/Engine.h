#pragma once
// Owns the scene objects and runs the frame in a fixed order:
// input, scene load, first-frame hooks, fixed steps, frame steps, routines/delayed
// calls/tweens, late frame steps, render, end of frame (routines, destroy, present).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

// Pairs of originals and copies made by one Instantiate, for remapping references.
class CloneMap {
 public:
  GameObject* Find(const GameObject* original) const;
  Component* Find(const Component* original) const;
  template <class T>
  void Remap(Ref<T>& ref) const {
    if (T* raw = ref.Get()) {
      if constexpr (std::is_base_of_v<Component, T>) {
        if (auto* c = dynamic_cast<T*>(Find(static_cast<const Component*>(raw)))) ref = c->template Self<T>();
      } else {
        if (auto* g = Find(static_cast<const GameObject*>(raw))) ref = Ref<T>(g->Life(), g);
      }
    }
  }
  std::vector<std::pair<const GameObject*, GameObject*>> objects;
  std::vector<std::pair<const Component*, Component*>> components;
};

class Engine {
 public:
  using SceneBuilder = std::function<void(Engine&)>;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();

  // Scene objects.
  GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);
  // A template never runs hooks and is never found; Instantiate makes live copies.
  GameObject* CreateTemplate(std::string name);
  GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);
  GameObject* Instantiate(const GameObject* original, Vector3 position, Vector3 euler, GameObject* parent = nullptr);
  // A copy that stays inactive; its creation hooks run when it is first activated.
  GameObject* InstantiateInactive(const GameObject* original, GameObject* parent = nullptr);
  // Deferred to the end of the frame.
  void Destroy(GameObject* obj);
  void Destroy(Component* c);
  void Destroy(GameObject* obj, float delaySeconds);

  GameObject* Find(std::string_view name) const;  // active objects only
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& o : objects_) {
      if (!Findable(o.get(), includeInactive)) continue;
      if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
      if (!Findable(o.get(), includeInactive)) continue;
      for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }
  size_t ObjectCount() const { return objects_.size(); }

  // Scenes by name; a load takes effect at the start of the next frame.
  void RegisterScene(std::string name, SceneBuilder builder);
  bool LoadScene(std::string_view name);
  const std::string& activeSceneName() const { return sceneName_; }

  void AddSystem(EngineSystem* system);
  void RemoveSystem(EngineSystem* system);
  // Whether a system's overlay takes this frame's pointer (EngineSystem::TakesPointer).
  bool PointerTakenByOverlay() const;
  // The engine's own instance of a system, made on first use (constructed with the
  // engine) and kept until the engine goes, after every object.
  template <class T>
  T& GetSystem() {
    if (T* t = FindSystem<T>()) return *t;
    auto sys = std::make_unique<T>(*this);
    T& ref = *sys;
    AddSystem(sys.get());
    ownedSystems_.push_back(std::move(sys));
    return ref;
  }
  template <class T>
  T* FindSystem() const {
    for (auto& s : ownedSystems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // Runs one frame with the given unscaled frame time.
  void Frame(float unscaledDt);
  // The fixed steps start over from no accrued time, and none runs in this frame: a new
  // game steps at the same moments whatever frames came before it.
  void RestartFixedSteps();
  // Tells every started, active component that the app went to the background (true) or
  // came back (false); the frame loop calls it between frames.
  void ApplicationPaused(bool paused);
  // Real SDL events are pumped in step 1 only when the window layer asks for it.
  void SetEventPump(std::function<void()> pump) { eventPump_ = std::move(pump); }

  RoutineScheduler& routines() { return routines_; }
  uint64_t frameCount() const;

  // Hook dispatch with the exception boundary; public for the systems.
  template <class F>
  void SafeCall(Component* c, const char* hook, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      LogHookError(c, hook, e.what());
    } catch (...) {
      LogHookError(c, hook, "unknown error");
    }
  }

  // Component lifecycle, called by GameObject.
  void ComponentAttached(Component* c);
  void ActiveChanged(GameObject* obj, bool nowActive);
  // Counts changes of active flags and parents: each object keeps its activeInHierarchy for
  // the count it was worked out at, so the frame loop does not climb the tree per component.
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }
  void HierarchyChanged() { ++hierarchyVersion_; }
  void ComponentEnabledChanged(Component* c);

  // Delayed calls by method name.
  void Invoke(Component* c, std::string_view method, float delay, float repeat);
  void CancelInvoke(const Component* c, std::string_view method);
  void CancelAllInvokes(const Component* c);
  bool IsInvoking(const Component* c, std::string_view method) const;

 private:
  struct PendingInvoke {
    Ref<Component> target;
    std::string method;
    double due = 0;
    float repeat = -1;
    bool cancelled = false;
  };
  struct DelayedDestroy {
    Ref<GameObject> target;
    double due = 0;
  };

  bool Findable(const GameObject* o, bool includeInactive) const;
  void LogHookError(Component* c, const char* hook, const char* what);
  GameObject* NewObject(std::string name);
  GameObject* CloneTree(const GameObject* src, GameObject* parent, CloneMap& map);
  void Wake(GameObject* obj);  // creation and enable hooks of a newly active subtree
  void WakeComponent(Component* c);
  void SetEnabledHook(Component* c, bool on);
  void DeactivateSubtree(GameObject* obj);
  void MarkDestroyed(GameObject* obj);
  void DoSceneLoad();
  void RunStarts();
  void RefreshFrameLists();
  void RunInvokes();
  void FlushDestroyed();
  void DestroyAll();

  std::vector<std::shared_ptr<GameObject>> objects_;
  std::vector<Component*> live_;      // awoken components, in wake order
  std::vector<Component*> updaters_;  // those of live_ whose class has an Update, and LateUpdate
  std::vector<Component*> lateUpdaters_;
  bool frameListsDirty_ = true;
  std::vector<Component*> startQueue_;
  std::vector<PendingInvoke> invokes_;
  std::vector<DelayedDestroy> delayedDestroys_;
  bool destroyPending_ = false;
  std::vector<EngineSystem*> systems_;
  std::vector<std::unique_ptr<EngineSystem>> ownedSystems_;
  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::string sceneName_;
  std::string pendingScene_;
  bool building_ = false;
  double fixedAccumulator_ = 0;
  uint64_t fixedRestartFrame_ = UINT64_MAX;
  std::function<void()> eventPump_;
  RoutineScheduler routines_;
  Engine* previous_ = nullptr;
  uint64_t hierarchyVersion_ = 1;
  uint64_t startsCheckedAt_ = 0;  // the hierarchyVersion the start queue was last gone through at
  size_t startsChecked_ = 0;      // and its length then
};

}  // namespace engine
