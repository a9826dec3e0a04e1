/*
 * Keeps the scene's objects and components and drives them through one frame after another.
 * Creating, cloning or activating an object leads to Wake, which runs Awake and OnEnable at once
 * and queues Start for RunStarts. Destroying only sets flags; FlushDestroyed runs the last hooks
 * and frees the memory at the end of the frame or when a scene is replaced. The flag building_
 * holds hooks back while a tree or a scene is half made, and g_engine names the engine whose code
 * is running, so each entry point sets it and puts the former one back.
 */
#include "engine/core/FrameNotes.h"
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
Engine* g_engine = nullptr;
constexpr int kMaxFixedStepsPerFrame = 5;
// Slack in seconds for sums of rounded frame times: a call due at 1.0 runs in a frame whose clock
// reads 0.999995 instead of one frame late.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

// Null means the object lies outside the copied tree, which is how RemapReferences can tell an
// outer reference from an inner one. The search is linear in the size of the tree.
GameObject* CloneMap::Find(const GameObject* original) const {
  for (auto& [a, b] : objects)
    if (a == original) return b;
  return nullptr;
}
Component* CloneMap::Find(const Component* original) const {
  for (auto& [a, b] : components)
    if (a == original) return b;
  return nullptr;
}

// previous_ is taken before the body replaces g_engine, so engines can nest. Time and Input are
// static: making an engine resets them for the outer one as well.
Engine::Engine() : previous_(g_engine) {
  g_engine = this;
  Time::Reset();
  Input::Reset();
  objects_.reserve(256);
  live_.reserve(256);
}

Engine::~Engine() {
  Engine* outer = g_engine;
  g_engine = this;  // teardown hooks may look for the engine
  DestroyAll();
  routines_.StopEverything();
  // Systems leave the step list from last to first before the clear below destroys them, so
  // systems_ keeps no pointer to a dead one.
  for (auto it = ownedSystems_.rbegin(); it != ownedSystems_.rend(); ++it) RemoveSystem(it->get());
  ownedSystems_.clear();
  // If this engine was the current one, the engine before it takes over; if another was current,
  // that one stays.
  g_engine = outer == this ? previous_ : outer;
}

Engine* Engine::Current() { return g_engine; }
uint64_t Engine::frameCount() const { return Time::frameCount(); }

void Engine::LogHookError(Component* c, const char* hook, const char* what) {
  // A hook that throws once a frame would flood the log.
  static LogThrottle throttle;
  throttle.Error(std::string("hook error: ") + hook + " on " + (c ? c->name() : std::string("?")) + " (" +
           (c ? c->TypeName() : "?") + "): " + what);
}

// objects_ owns the object; the plain pointer returned is good until the object is flushed or the
// scene is replaced.
GameObject* Engine::NewObject(std::string name) {
  objects_.push_back(std::shared_ptr<GameObject>(new GameObject(this, std::move(name))));
  return objects_.back().get();
}

GameObject* Engine::CreateGameObject(std::string name, GameObject* parent) {
  GameObject* o = NewObject(std::move(name));
  if (parent) o->transform().SetParent(&parent->transform(), false);
  return o;
}

GameObject* Engine::CreateTemplate(std::string name) {
  GameObject* o = NewObject(std::move(name));
  o->isTemplate_ = true;
  HierarchyChanged();
  return o;
}

// Copies depth first and notes each original with its copy in `map`. References inside the copies
// still point at the originals when this returns; the caller remaps them and then decides about
// waking.
GameObject* Engine::CloneTree(const GameObject* src, GameObject* parent, CloneMap& map) {
  GameObject* o = NewObject(src->name_);
  map.objects.emplace_back(src, o);
  o->tag_ = src->tag_;
  o->layer_ = src->layer_;
  o->activeSelf_ = src->activeSelf_;
  o->isTemplate_ = false;
  HierarchyChanged();
  // Inactive until the whole tree is built, so no hook sees a half-made copy.
  bool building = building_;
  building_ = true;
  if (parent) o->transform().SetParent(&parent->transform(), false);
  const Transform& st = src->transform();
  o->transform().SetLocalPosition(st.localPosition());
  o->transform().SetLocalEulerAngles(st.localEulerAngles());
  o->transform().SetLocalScale(st.localScale());
  for (auto& c : src->components_) {
    if (c->destroyed_) continue;
    // The copy carries over the enabled flag but not awoken_ or started_, so it goes through Awake
    // and Start on its own even when the original has done so.
    auto copy = c->CloneComponent();
    map.components.emplace_back(c.get(), copy.get());
    o->Attach(std::move(copy));
  }
  for (GameObject* child : st.children())
    if (!child->destroyed_) CloneTree(child, o, map);
  building_ = building;
  return o;
}

GameObject* Engine::Instantiate(const GameObject* original, GameObject* parent) {
  if (!original || original->destroyed_) {
    LogWarning("instantiate: no template");
    return nullptr;
  }
  CloneMap map;
  GameObject* root = CloneTree(original, parent, map);
  // Remapping waits for the whole tree, since a component may refer to an object that is copied
  // after it. It comes before Wake, so that Awake already sees the copies.
  for (auto& [src, copy] : map.components) copy->RemapReferences(map);
  // During a scene build the copy is left asleep; DoSceneLoad wakes it with the rest.
  if (!building_ && root->activeInHierarchy()) Wake(root);
  return root;
}

GameObject* Engine::Instantiate(const GameObject* original, Vector3 position, Vector3 euler, GameObject* parent) {
  if (!original || original->destroyed_) {
    LogWarning("instantiate: no template");
    return nullptr;
  }
  // Place the copy before its hooks run.
  CloneMap map;
  bool building = building_;
  // CloneTree restores the flag to what it found, so setting it here keeps hooks held back while
  // the position and angles are set as well.
  building_ = true;
  GameObject* root = CloneTree(original, parent, map);
  root->transform().SetPosition(position);
  root->transform().SetEulerAngles(euler);
  building_ = building;
  for (auto& [src, copy] : map.components) copy->RemapReferences(map);
  if (!building_ && root->activeInHierarchy()) Wake(root);
  return root;
}

GameObject* Engine::InstantiateInactive(const GameObject* original, GameObject* parent) {
  if (!original || original->destroyed_) {
    LogWarning("instantiate: no template");
    return nullptr;
  }
  CloneMap map;
  GameObject* root = CloneTree(original, parent, map);
  // The flag is written directly, without ActiveChanged: nothing in the copy has been awake, so
  // there is no OnDisable to run. Awake comes when the root is activated.
  root->activeSelf_ = false;
  HierarchyChanged();
  for (auto& [src, copy] : map.components) copy->RemapReferences(map);
  return root;
}

// While building_ is set the component is picked up later, by the Wake of its tree.
void Engine::ComponentAttached(Component* c) {
  if (building_) return;
  if (c->gameObject()->activeInHierarchy()) WakeComponent(c);
}

void Engine::WakeComponent(Component* c) {
  if (c->destroyed_) return;
  if (!c->awoken_) {
    // Set before the hook, so that an Awake which leads back here does not run a second time.
    c->awoken_ = true;
    live_.push_back(c);
    frameListsDirty_ = true;
    startQueue_.push_back(c);
    HierarchyChanged();  // the start queue has one more to go through
    SafeCall(c, "Awake", [c] { c->Awake(); });
  }
  // Awake runs for a disabled component too, but OnEnable does not. The conditions are read after
  // Awake because it may have disabled, destroyed or deactivated its own object.
  if (c->enabled_ && !c->destroyed_ && c->gameObject()->activeInHierarchy()) SetEnabledHook(c, true);
}

void Engine::Wake(GameObject* obj) {
  if (!obj->activeInHierarchy() || obj->destroyed_) return;
  // Walked by index with the size read anew each time: a hook may add components or children,
  // which would break an iterator. Children that are inactive themselves return from Wake at once.
  for (size_t i = 0; i < obj->components_.size(); ++i) WakeComponent(obj->components_[i].get());
  auto& kids = obj->transform().children_;
  for (size_t i = 0; i < kids.size(); ++i) Wake(kids[i]);
}

void Engine::SetEnabledHook(Component* c, bool on) {
  if (on == c->enabledHookState_) return;
  // Changed before the call, so a hook that switches the component again is compared with the new
  // state. This flag is what pairs every OnDisable with an earlier OnEnable.
  c->enabledHookState_ = on;
  if (on) SafeCall(c, "OnEnable", [c] { c->OnEnable(); });
  else SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
}

void Engine::DeactivateSubtree(GameObject* obj) {
  for (size_t i = 0; i < obj->components_.size(); ++i) {
    Component* c = obj->components_[i].get();
    SetEnabledHook(c, false);
    // Routines end even for a component that was disabled, as they belong to the active state of
    // the object.
    routines_.StopAll(c);
  }
  auto& kids = obj->transform().children_;
  // A child switched off by itself was already inactive, with its hooks run and its routines
  // stopped, so its branch is skipped.
  for (size_t i = 0; i < kids.size(); ++i)
    if (kids[i]->activeSelf_) DeactivateSubtree(kids[i]);
}

void Engine::ActiveChanged(GameObject* obj, bool nowActive) {
  if (building_) return;
  if (nowActive) Wake(obj);
  else DeactivateSubtree(obj);
}

void Engine::ComponentEnabledChanged(Component* c) {
  HierarchyChanged();  // a component waiting for its Start may now start
  if (building_ || !c->awoken_ || c->destroyed_) return;
  // Under an inactive object just the flag changes; WakeComponent reads it when the object becomes
  // active.
  if (!c->gameObject()->activeInHierarchy()) return;
  SetEnabledHook(c, c->enabled_);
}

// Flags the whole subtree at once, so lookups refuse every part of it from now on, although the
// memory stays until the flush.
void Engine::MarkDestroyed(GameObject* obj) {
  obj->destroyed_ = true;
  for (GameObject* child : obj->transform().children()) MarkDestroyed(child);
}

void Engine::Destroy(GameObject* obj) {
  if (!obj || obj->destroyed_) return;
  MarkDestroyed(obj);
  destroyPending_ = true;
}

void Engine::Destroy(Component* c) {
  if (!c || c->destroyed_) return;
  c->destroyed_ = true;
  destroyPending_ = true;
}

void Engine::Destroy(GameObject* obj, float delay) {
  if (!obj) return;
  // Kept as a handle, since the object may be gone before its time comes. RunInvokes checks the
  // due time in game time, so even a delay of 0 waits for that step.
  delayedDestroys_.push_back({obj->Self(), Time::timeAsDouble() + delay});
}

bool Engine::Findable(const GameObject* o, bool includeInactive) const {
  if (o->destroyed_ || o->isTemplate_) return false;
  if (includeInactive) {
    // A child of a template does not carry the template flag itself, so the parents are searched
    // for it.
    for (const GameObject* g = o; g; g = g->transform_.parent_)
      if (g->isTemplate_) return false;
    return true;
  }
  return o->activeInHierarchy();
}

// With several matches the one created first wins, as objects_ stays in creation order.
GameObject* Engine::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->name_ == name && Findable(o.get(), false)) return o.get();
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->tag_ == tag && Findable(o.get(), false)) return o.get();
  return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->tag_ == tag && Findable(o.get(), false)) out.push_back(o.get());
  return out;
}

void Engine::RegisterScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool Engine::LoadScene(std::string_view name) {
  if (scenes_.find(name) == scenes_.end()) {
    LogError(std::string("scene not found: ") + std::string(name));
    return false;
  }
  // Only the name is noted; the load happens in step 2 of a frame, when no loop over the
  // components is running. A second request before then replaces the first.
  pendingScene_ = std::string(name);
  return true;
}

// The order of adding is the order in which systems run in each step of the frame. Adding one
// twice changes nothing, and the pointer is not owned here.
void Engine::AddSystem(EngineSystem* s) {
  if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
}
bool Engine::PointerTakenByOverlay() const {
  return std::any_of(systems_.begin(), systems_.end(), [](const EngineSystem* s) { return s->TakesPointer(); });
}
void Engine::RemoveSystem(EngineSystem* s) { systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end()); }

void Engine::Invoke(Component* c, std::string_view method, float delay, float repeat) {
  // A negative delay counts as 0, and a repeat of 0 or less makes it a single call.
  invokes_.push_back({c->Self<Component>(), std::string(method), Time::timeAsDouble() + std::max(0.f, delay), repeat, false});
}

// Entries are marked, not erased, because a method called by RunInvokes may cancel while that loop
// is still indexing the list.
void Engine::CancelInvoke(const Component* c, std::string_view method) {
  for (auto& i : invokes_)
    if (i.target.Raw() == c && i.method == method) i.cancelled = true;
}
void Engine::CancelAllInvokes(const Component* c) {
  for (auto& i : invokes_)
    if (i.target.Raw() == c) i.cancelled = true;
}
bool Engine::IsInvoking(const Component* c, std::string_view method) const {
  // The handle is tested as well as the address, so an entry left by a dead component does not
  // count.
  for (auto& i : invokes_)
    if (!i.cancelled && i.target.Raw() == c && i.method == method && i.target) return true;
  return false;
}

void Engine::RunInvokes() {
  double now = Time::timeAsDouble();
  // The count is fixed up front: calls added by the methods run here wait for the next frame, so
  // one that schedules itself with no delay cannot loop for ever.
  size_t n = invokes_.size();
  for (size_t k = 0; k < n; ++k) {
    if (invokes_[k].cancelled) continue;
    Component* c = invokes_[k].target.Get();
    if (!c || c->destroyed_) {
      invokes_[k].cancelled = true;
      continue;
    }
    if (now < invokes_[k].due - kTimeEpsilon) continue;
    // The next time builds on the last due time, not on now, so the rhythm does not drift. Due at
    // 1.0 with a repeat of 0.5 and the clock at 2.2, it runs once and moves to 1.5; the next two
    // frames catch up with one call each. It is set before the call, so a cancel from inside the
    // method holds.
    if (invokes_[k].repeat > 0) invokes_[k].due += invokes_[k].repeat;
    else invokes_[k].cancelled = true;
    std::string_view method = invokes_[k].method;  // stays valid: the vector only grows during the loop
    bool handled = false;
    SafeCall(c, "Invoke", [&] { handled = c->CallMethod(method); });
    if (!handled) {
      LogWarning(std::string("invoke: no method ") + std::string(invokes_[k].method) + " on " + c->name());
      // Ends a repeating entry too, or the warning would come back with each repeat.
      invokes_[k].cancelled = true;
    }
  }
  std::erase_if(invokes_, [](const PendingInvoke& i) { return i.cancelled; });
  if (!delayedDestroys_.empty()) {
    for (auto& d : delayedDestroys_)
      if (now >= d.due - kTimeEpsilon) {
        if (GameObject* g = d.target.Get()) Destroy(g);
        // An emptied handle marks the entry as done; the erase below also drops those whose object
        // died some other way.
        d.target.Reset();
      }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.target; });
  }
}

void Engine::FlushDestroyed() {
  // Hooks may destroy more; a few passes settle it.
  for (int pass = 0; pass < 8 && destroyPending_; ++pass) {
    destroyPending_ = false;
    // Gathered before any hook runs, since a hook may create objects or components and so change
    // the lists being walked. tornDown_ keeps a component from being gathered twice.
    std::vector<Component*> dying;
    for (auto& o : objects_)
      for (auto& c : o->components_)
        if ((o->destroyed_ || c->destroyed_) && !c->tornDown_) {
          c->tornDown_ = true;
          dying.push_back(c.get());
        }
    for (Component* c : dying) {
      c->destroyed_ = true;
      if (c->enabledHookState_) {
        c->enabledHookState_ = false;
        SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
      }
      // A component that was never awake gets no OnDestroy, just as OnDisable above needs an
      // earlier OnEnable.
      if (c->awoken_) SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
      routines_.StopAll(c);
      CancelAllInvokes(c);
    }
    // live_ and the start queue hold plain pointers, so they are cleaned before the components are
    // released further down.
    std::erase_if(live_, [](Component* c) { return c->destroyed_; });
    frameListsDirty_ = true;
    std::erase_if(startQueue_, [](Component* c) { return c->destroyed_; });
    for (auto& o : objects_) {
      if (o->destroyed_) {
        Transform& t = o->transform();
        // A parent that stays must forget this child; one that is dying needs no update, as its
        // list goes with it.
        if (t.parent_ && !t.parent_->destroyed_) {
          auto& sib = t.parent_->transform().children_;
          sib.erase(std::remove(sib.begin(), sib.end(), o.get()), sib.end());
        }
      } else {
        std::erase_if(o->components_, [](const std::shared_ptr<Component>& c) { return c->destroyed_; });
      }
    }
    std::erase_if(objects_, [](const std::shared_ptr<GameObject>& o) { return o->destroyed_; });
  }
}

void Engine::DestroyAll() {
  // All are flagged before the first hook, templates too, so a teardown hook that searches by name
  // or tag finds none of them.
  for (auto& o : objects_) o->destroyed_ = true;
  destroyPending_ = true;
  FlushDestroyed();
  objects_.clear();
  live_.clear();
  updaters_.clear();
  lateUpdaters_.clear();
  startQueue_.clear();
  invokes_.clear();
  delayedDestroys_.clear();
}

void Engine::DoSceneLoad() {
  std::string name = std::move(pendingScene_);
  // A moved-from string has unspecified content, and Frame tests this one for emptiness. Clearing
  // it before the build also lets the new scene ask for another load, which the next frame takes
  // up.
  pendingScene_.clear();
  FrameNotes::Add("scene", name);
  auto it = scenes_.find(name);
  if (it == scenes_.end()) return;
  // Systems hear of the unload while the old objects still exist.
  for (EngineSystem* s : systems_) s->SceneUnloading();
  DestroyAll();
  routines_.StopEverything();
  sceneName_ = name;
  building_ = true;
  // A builder that throws leaves the objects made so far; they are woken below like a complete
  // scene.
  try {
    it->second(*this);
  } catch (const std::exception& e) {
    LogError(std::string("scene build error: ") + name + ": " + e.what());
  }
  building_ = false;
  // Every creation hook of the new scene runs before any first-frame hook.
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (!o->transform().parent_) roots.push_back(o.get());
  for (GameObject* r : roots) Wake(r);
}

// The awoken components that still may have a frame step, in wake order. Only a started
// component takes a step, and none starts between the rebuild and its loop, so the lists
// give the same calls as going through every awoken component.
void Engine::RefreshFrameLists() {
  if (!frameListsDirty_) return;
  frameListsDirty_ = false;
  updaters_.clear();
  lateUpdaters_.clear();
  for (Component* c : live_) {
    // A component whose class has no frame step of its own is called once, sets the mark in the
    // base method and is left out at the next rebuild.
    if (!c->noUpdate_) updaters_.push_back(c);
    if (!c->noLateUpdate_) lateUpdaters_.push_back(c);
  }
}

void Engine::RunStarts() {
  // What waits in the queue is inactive or disabled: until an active flag, a parent or an
  // enabled flag changes, or more join, none of it can start.
  if (startsCheckedAt_ == hierarchyVersion_ && startsChecked_ == startQueue_.size()) return;
  // A Start may wake more components; they start in this pass too.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    if (!c || c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    // The slot is emptied now and removed after the loop, as a Start may add to the queue and the
    // index must keep its place. Components that cannot start yet stay in their slots.
    startQueue_[i] = nullptr;
    SafeCall(c, "Start", [c] { c->Start(); });
  }
  std::erase_if(startQueue_, [](Component* c) { return c == nullptr; });
  startsCheckedAt_ = hierarchyVersion_;
  startsChecked_ = startQueue_.size();
}

// May be called outside Frame, so it sets the current engine itself. Components that have not
// started are not told.
void Engine::ApplicationPaused(bool paused) {
  Engine* outer = g_engine;
  g_engine = this;
  for (size_t i = 0; i < live_.size(); ++i) {
    Component* c = live_[i];
    if (!c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
    SafeCall(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
  }
  g_engine = outer;
}

// Drops the time saved up and bars fixed steps for the rest of this frame. The loop in Frame tests
// the frame number on each turn, so a call from within a FixedStep ends it at once.
void Engine::RestartFixedSteps() {
  fixedAccumulator_ = 0;
  fixedRestartFrame_ = Time::frameCount();
}

void Engine::Frame(float unscaledDt) {
  Engine* outer = g_engine;
  g_engine = this;
  Time::Advance(unscaledDt);
  routines_.BeginFrame(Time::frameCount(), Time::timeAsDouble(), Time::unscaledTimeAsDouble());

  // 1. the screen's size (a resize or rotation counts from the frame it comes), input
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame();
  Input::BeginFrame();
  if (eventPump_) eventPump_();
  // 2. scene load
  if (!pendingScene_.empty()) DoSceneLoad();
  // 3. first-frame hooks
  RunStarts();
  // 4. fixed steps in game time
  if (fixedRestartFrame_ != Time::frameCount()) fixedAccumulator_ += Time::deltaTime();
  int steps = 0;
  // Whole steps are taken and the rest is carried over: with a step of 0.02 s and 0.05 s saved up,
  // two steps run and 0.01 s waits for the next frame.
  while (fixedRestartFrame_ != Time::frameCount() && fixedAccumulator_ >= Time::fixedDeltaTime() - kTimeEpsilon && steps < kMaxFixedStepsPerFrame) {
    fixedAccumulator_ -= Time::fixedDeltaTime();
    ++steps;
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(Time::fixedDeltaTime());
  }
  // At a step of 0.02 s, a stall of 0.5 s gets five steps, 0.1 s in all, and the other 0.4 s is
  // not simulated. This bounds the work of a frame.
  if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;  // drop the backlog of a long stall
  // 5. frame steps
  RefreshFrameLists();
  for (size_t i = 0; i < updaters_.size(); ++i) {
    Component* c = updaters_[i];
    // Tested at the moment of the call, since an Update earlier in this loop may have disabled,
    // deactivated or destroyed this component.
    if (c->noUpdate_ || !c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
    SafeCall(c, "Update", [c] { c->Update(); });
    if (c->noUpdate_) frameListsDirty_ = true;
  }
  // 6. routines, delayed calls, tweens
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeforeRoutines();
  routines_.TickFrame(Time::frameCount(), Time::timeAsDouble(), Time::unscaledTimeAsDouble());
  RunInvokes();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterRoutines(Time::deltaTime());
  // 7. late frame steps
  RefreshFrameLists();
  for (size_t i = 0; i < lateUpdaters_.size(); ++i) {
    Component* c = lateUpdaters_[i];
    if (c->noLateUpdate_ || !c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
    SafeCall(c, "LateUpdate", [c] { c->LateUpdate(); });
    if (c->noLateUpdate_) frameListsDirty_ = true;
  }
  // 8. render
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
  // 9. end of frame
  routines_.TickEndOfFrame(Time::frameCount(), Time::timeAsDouble(), Time::unscaledTimeAsDouble());
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndOfFrame();
  // Late in the frame on purpose: objects destroyed during the steps above stay in memory until
  // here, so the plain pointers in the frame lists hold while the loops run.
  if (destroyPending_) FlushDestroyed();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Present();
  g_engine = outer;
}

}  // namespace engine
