// Keeps freed coroutine frames by size class for reuse. Main thread only, like routines.
#include <array>
#include <new>
#include <vector>

#include <sanitizer/asan_interface.h>

#include "engine/core/Routine.h"

namespace engine {
namespace {
constexpr std::size_t kClasses = 7;  // 128 B .. 8 KiB
constexpr std::size_t kSmallest = 128;

int ClassOf(std::size_t size) {
  std::size_t c = kSmallest;
  for (std::size_t i = 0; i < kClasses; ++i, c *= 2)
    if (size <= c) return static_cast<int>(i);
  return -1;
}
std::size_t ClassSize(int c) { return kSmallest << c; }

// Never destroyed: frames may be freed by static destructors after it would be gone.
std::array<std::vector<void*>, kClasses>& FreeFrames() {
  static auto* frames = new std::array<std::vector<void*>, kClasses>();
  return *frames;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  int c = ClassOf(size);
  if (c < 0) return ::operator new(size);
  auto& list = FreeFrames()[static_cast<std::size_t>(c)];
  if (!list.empty()) {
    void* frame = list.back();
    list.pop_back();
    ASAN_UNPOISON_MEMORY_REGION(frame, ClassSize(c));
    return frame;
  }
  // A miss makes a batch, so a few more routines at once than ever before cost nothing.
  constexpr int kBatch = 8;
  list.reserve(list.size() + 2 * kBatch);
  for (int i = 1; i < kBatch; ++i) {
    void* spare = ::operator new(ClassSize(c));
    ASAN_POISON_MEMORY_REGION(spare, ClassSize(c));
    list.push_back(spare);
  }
  return ::operator new(ClassSize(c));
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  int c = ClassOf(size);
  if (c < 0) {
    ::operator delete(frame);
    return;
  }
  auto& list = FreeFrames()[static_cast<std::size_t>(c)];
  // A pooled frame stays poisoned, so a stale use still shows under the address sanitizer.
  ASAN_POISON_MEMORY_REGION(frame, ClassSize(c));
  if (list.size() < list.capacity()) {
    list.push_back(frame);
    return;
  }
  try {
    list.push_back(frame);
  } catch (...) {
    ::operator delete(frame);
  }
}

}  // namespace engine
