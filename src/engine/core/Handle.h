#pragma once
// A weak reference to an engine-owned object. It reads as none once the engine has
// destroyed the target, so game code may keep it across frames safely.
#include <memory>

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(std::weak_ptr<void> life, T* ptr) : life_(std::move(life)), ptr_(ptr) {}
  template <class U>
  Ref(const Ref<U>& other) : life_(other.Life()), ptr_(other.Raw()) {}

  T* Get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* p) const { return Get() == p; }
  template <class U>
  bool operator==(const Ref<U>& o) const { return Get() == o.Get(); }
  void Reset() { *this = Ref(); }

  const std::weak_ptr<void>& Life() const { return life_; }
  T* Raw() const { return ptr_; }

 private:
  std::weak_ptr<void> life_;
  T* ptr_ = nullptr;
};

}  // namespace engine
