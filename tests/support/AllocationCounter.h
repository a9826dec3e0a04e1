#pragma once
// Counts heap allocations made by the calling thread between Start() and Stop(), to check
// that a warmed-up frame allocates nothing. Needs AddressSanitizer's allocator hooks; without
// them Available() is false and callers skip.
namespace engine {

class AllocationCounter {
 public:
  static bool Available();
  void Start();
  // Allocations since Start().
  long Stop();
};

}  // namespace engine
