/*
 * Gives a scene object its identity, a cached active state and typed component lookup.
 * AddComponent builds a component and passes it to Attach, which links it to this object before
 * telling the engine. Lookups walk components_ in the order of adding and pass over destroyed
 * entries; the tree variants follow the transform's children or parents. The cached active state
 * holds only for one value of the engine's hierarchyVersion, so a change of flag or parent must
 * raise that count.
 */
#pragma once
// A scene object: name, tag, layer, active flag, a transform in a hierarchy and an
// ordered list of components. The engine owns it; keep Ref<GameObject> across frames.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Engine;

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool IsDestroyed() const { return destroyed_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  // T's constructor runs before Attach sets gameObject_, so it cannot rely on its object yet. The
  // returned pointer does not own the component; components_ does.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Matches by dynamic_cast, so T may be a base class; the earliest added match wins.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsGone(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsGone(c.get())) out.push_back(t);
    return out;
  }
  // Depth-first, this object first. Inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // Tested again at each level, so an inactive child hides its whole subtree.
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (GameObject* child : transform_.children())
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // Starts at this object and climbs to the root without looking at active flags; the nearest
  // match wins.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->transform_.parent() ? g->transform_.parent()->gameObject() : nullptr)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  // Calls CallMethod(name) on every component; false when none answered.
  bool SendMessage(std::string_view method);

  Ref<GameObject> Self() const { return Ref<GameObject>(life_, const_cast<GameObject*>(this)); }
  std::weak_ptr<void> Life() const { return life_; }
  Engine& engine() const { return *engine_; }

 private:
  friend class Engine;
  friend class Transform;
  GameObject(Engine* engine, std::string name);
  void Attach(std::shared_ptr<Component> c);
  static bool IsGone(const Component* c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsGone(c.get())) out.push_back(t);
    for (GameObject* child : transform_.children()) child->CollectInChildren<T>(out, includeInactive);
  }

  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  bool isTemplate_ = false;
  mutable bool activeInHierarchy_ = false;
  // Starts at 0 while the engine counts from 1, so the first query computes the state.
  mutable uint64_t activeVersion_ = 0;  // the engine's hierarchyVersion it holds for
  Transform transform_{this};
  std::vector<std::shared_ptr<Component>> components_;
  // Only its lifetime matters: handles hold it weakly. As the last member it is destroyed first,
  // so they expire before components_ and transform_ are torn down.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// Defined here because it needs the complete GameObject; gives null while the component has no
// object.
template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
