#pragma once
// Base of plain objects made on first access that live for the rest of the process.
#include <memory>

namespace vrel {

template <class T>
class NormalSingleton {
 public:
  static T* Instance() {
    if (!Slot()) Slot() = std::make_unique<T>();
    return Slot().get();
  }
  // The instance after its Init() has run, once per instance. The flag is set first, so an
  // Init that asks for the instance again gets it as it is.
  static T* InitialisedInstance() {
    T* t = Instance();
    NormalSingleton& base = *t;
    if (!base.initialised_) {
      base.initialised_ = true;
      t->Init();
    }
    return t;
  }
  // Tests and tools that start a fresh "process" in one run drop the old instance.
  static void ResetInstance() { Slot().reset(); }

 private:
  bool initialised_ = false;

  static std::unique_ptr<T>& Slot() {
    static std::unique_ptr<T> instance;
    return instance;
  }
};

}  // namespace vrel
