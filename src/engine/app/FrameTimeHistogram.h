#pragma once
// Frame times for the run's report, in constant memory however long the run: counts in
// buckets 1% wide on a log scale from 0.1 us to 1000 s, so a percentile is good to 1%.
#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

class FrameTimeHistogram {
 public:
  void Add(float ms);
  // The p-th percentile (0 to 100) in milliseconds, nearest rank; 0 with no frames.
  double Percentile(double p) const;
  uint64_t count() const { return count_; }

  static constexpr double kSmallestMs = 1e-4;
  static constexpr double kRatio = 1.01;
  static constexpr std::size_t kBuckets = 2316;  // up to 1e6 ms

 private:
  std::array<uint64_t, kBuckets> counts_{};
  uint64_t count_ = 0;
};

}  // namespace engine
