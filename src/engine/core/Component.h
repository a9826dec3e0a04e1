#pragma once
// Base of every behaviour attached to a scene object. The engine calls the hooks in
// the frame order; a hook that throws is logged and the frame goes on.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
class RenderTarget;
class CloneMap;
struct PixelRect;

class Component {
 public:
  Component() = default;
  // Copies made for a template copy keep the settings, not the identity.
  Component(const Component& o) : enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyed_; }
  const std::string& name() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  Ref<T> Self() {
    return Ref<T>(life_, dynamic_cast<T*>(this));
  }
  std::weak_ptr<void> Life() const { return life_; }

  // Routines started here die when this object is deactivated or destroyed.
  RoutineHandle StartCoroutine(Routine routine);
  RoutineHandle StartCoroutine(std::string_view name, Routine routine);
  void StopCoroutine(std::string_view name);
  void StopCoroutine(RoutineHandle h);
  void StopAllCoroutines();

  // Delayed call of a method by name (see CallMethod), in game time.
  void Invoke(std::string_view method, float delaySeconds);
  void InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;

  // Methods callable by name: override and answer true for the names you handle.
  virtual bool CallMethod(std::string_view method) { return false; }

  // Hooks.
  virtual void Awake() {}
  virtual void Start() {}
  // The base frame steps mark the component, so the frame loop stops calling a hook the
  // class does not override (most components have one of the two or neither).
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnTriggerEnter2D(Collider2D* other) {}
  virtual void OnTriggerExit2D(Collider2D* other) {}
  // Image pass: only components on the camera's object take part.
  virtual bool WantsRenderImage() const { return false; }
  virtual void OnRenderImage(RenderTarget* source, RenderTarget* destination) {}
  // An effect that needs no copy of the picture (a mask) may change it where it lies: when
  // the effects after the last copying one all can, the picture skips a target and a pass.
  virtual bool RendersInPlace() const { return false; }
  virtual void OnRenderInPlace(RenderTarget& target) {}
  // The part of the picture that can still show through this effect, in the target's
  // pixels; the world is drawn only there when every effect renders in place. False: all.
  virtual bool ShownArea(int width, int height, PixelRect& area) const { return false; }
  virtual void OnDestroy() {}
  // The app goes to the background or is minimised (true), and comes back (false).
  virtual void OnApplicationPause(bool paused) {}

  // After a template copy: point references into the original tree at the copies.
  virtual void RemapReferences(const CloneMap& map) {}

  virtual std::shared_ptr<Component> CloneComponent() const = 0;
  virtual const char* TypeName() const = 0;

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* gameObject_ = nullptr;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool noUpdate_ = false;
  bool noLateUpdate_ = false;
  bool enabledHookState_ = false;  // whether OnEnable ran without a matching OnDisable
  bool tornDown_ = false;
};

}  // namespace engine

// Gives a component class its copy and type name. Use once in each concrete class.
#define ENGINE_COMPONENT(T)                                                   \
 public:                                                                      \
  std::shared_ptr<::engine::Component> CloneComponent() const override {     \
    return std::make_shared<T>(*this);                                        \
  }                                                                           \
  const char* TypeName() const override { return #T; }                        \
                                                                              \
 private:

#include "engine/core/GameObject.h"
