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
  // Tests and tools that start a fresh "process" in one run drop the old instance.
  static void ResetInstance() { Slot().reset(); }

 private:
  static std::unique_ptr<T>& Slot() {
    static std::unique_ptr<T> instance;
    return instance;
  }
};

}  // namespace vrel
