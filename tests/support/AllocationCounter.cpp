/*
 * Replaces the global operator new and delete with malloc and free, counting allocations while a
 * flag is up. A scope's constructor and destructor raise and lower that one flag, and the counter
 * is shared by all threads, so scopes must not overlap: a second one restarts the count and its
 * end stops counting for both.
 */
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<size_t> g_count{0};

void* Allocate(size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_count.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would pass for out of memory below.
  if (n == 0) n = 1;
  if (void* p = std::malloc(n)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace testsupport {
AllocationScope::AllocationScope() {
  // Zeroed before the flag goes up, so no counted allocation is wiped.
  g_count = 0;
  g_counting = true;
}
AllocationScope::~AllocationScope() { g_counting = false; }
size_t AllocationScope::Count() const { return g_count.load(); }
}  // namespace testsupport
