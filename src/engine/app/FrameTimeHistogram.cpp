/*
 * Counts frame times in logarithmic buckets and reads percentiles back by walking the counts.
 */
#include "engine/app/FrameTimeHistogram.h"

#include <algorithm>
#include <cmath>

namespace engine {

void FrameTimeHistogram::Add(float ms) {
  size_t i = 0;
  // Zero and tiny times stay in bucket 0, which also keeps the logarithm from going negative.
  if (ms > kSmallestMs) {
    double b = std::log(static_cast<double>(ms) / kSmallestMs) / std::log(kRatio);
    i = std::min(static_cast<size_t>(b), kBuckets - 1);
  }
  ++counts_[i];
  ++count_;
}

double FrameTimeHistogram::Percentile(double p) const {
  if (count_ == 0) return 0;
  // Ranks start at 0: with 100 frames, p = 95 gives 94.55, cut to 94, the 95th smallest.
  auto rank = static_cast<uint64_t>(std::clamp(p / 100.0, 0.0, 1.0) * static_cast<double>(count_ - 1) + 0.5);
  uint64_t seen = 0;
  for (size_t i = 0; i < kBuckets; ++i) {
    seen += counts_[i];
    if (seen > rank) return kSmallestMs * std::pow(kRatio, static_cast<double>(i) + 0.5);
  }
  return kSmallestMs * std::pow(kRatio, static_cast<double>(kBuckets) - 0.5);
}

}  // namespace engine
