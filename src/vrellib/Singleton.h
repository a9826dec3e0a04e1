#pragma once
// Base of components of which the scene holds one. Instance finds the scene's active T
// and caches it; it never creates one, and a destroyed one is searched for anew.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace vrel {

template <class T>
class Singleton : public engine::Component {
 public:
  static T* Instance() {
    if (!instance_) {
      engine::Engine* e = engine::Engine::Current();
      T* found = e ? e->FindObjectOfType<T>() : nullptr;
      instance_ = found ? found->template Self<T>() : engine::Ref<T>();
    }
    return instance_.Get();
  }

 private:
  static inline engine::Ref<T> instance_;
};

}  // namespace vrel
