#pragma once
// Counts heap allocations made while a scope is open. The whole test binary shares one
// replaced operator new; counting is off unless a scope is open.
#include <cstddef>

namespace testsupport {

class AllocationScope {
 public:
  AllocationScope();
  ~AllocationScope();
  AllocationScope(const AllocationScope&) = delete;
  AllocationScope& operator=(const AllocationScope&) = delete;
  size_t Count() const;
};

}  // namespace testsupport
