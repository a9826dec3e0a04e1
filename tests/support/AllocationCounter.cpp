#include "support/AllocationCounter.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORBIT_HAS_ALLOCATOR_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ORBIT_HAS_ALLOCATOR_HOOKS 1
#endif

#ifdef ORBIT_HAS_ALLOCATOR_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

namespace engine {
namespace {

// Per thread: the GL driver's worker threads allocate on their own schedule.
thread_local bool t_counting = false;
thread_local long t_count = 0;

#ifdef ORBIT_HAS_ALLOCATOR_HOOKS
void OnMalloc(const volatile void*, size_t) {
  if (t_counting) ++t_count;
}
void OnFree(const volatile void*) {}

bool InstallHooks() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  return installed;
}
#else
bool InstallHooks() { return false; }
#endif

}  // namespace

bool AllocationCounter::Available() { return InstallHooks(); }

void AllocationCounter::Start() {
  InstallHooks();
  t_count = 0;
  t_counting = true;
}

long AllocationCounter::Stop() {
  t_counting = false;
  return t_count;
}

}  // namespace engine
