/*
 * Sums a record's frame times, each multiplied by the latest scale change at or before its frame;
 * changes must ascend by frame.
 */
#include "replay/GameRecord.h"

#include <cstddef>

namespace orbit {

double GameRecord::GameSeconds() const {
  double total = 0;
  float scale = 1;
  std::size_t next = 0;
  for (std::size_t i = 0; i < frameTimes.size(); ++i) {
    while (next < scales.size() && scales[next].frame <= i) scale = scales[next++].scale;
    total += static_cast<double>(frameTimes[i]) * scale;
  }
  return total;
}

}  // namespace orbit
