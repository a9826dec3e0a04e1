/*
 * Adds up a record's frames as wall time, game time and paused time. The game and paused figures
 * share one walk, which pairs each frame with the time scale in force on it.
 */
#include "replay/GameRecord.h"

#include <cstddef>

namespace orbit {


double GameRecord::WallSeconds() const {
  double total = 0;
  for (float t : frameTimes) total += static_cast<double>(t);
  return total;
}

namespace {
// Each frame of the record with the time scale it plays at.
template <class Visit>
void EachFrame(const GameRecord& r, Visit&& visit) {
  float scale = 1;
  // The cursor into the scales moves forward only, so it counts on changes in ascending frame
  // order. Frames before the first change play at 1; of several changes on one frame the last
  // wins.
  std::size_t next = 0;
  for (std::size_t i = 0; i < r.frameTimes.size(); ++i) {
    while (next < r.scales.size() && r.scales[next].frame <= i) scale = r.scales[next++].scale;
    visit(r.frameTimes[i], scale);
  }
}
}  // namespace

double GameRecord::GameSeconds() const {
  // Four frames of 0.1 s with scale 0.5 from frame 2 on give 0.1 + 0.1 + 0.05 + 0.05 = 0.3 s.
  double total = 0;
  EachFrame(*this, [&](float t, float scale) { total += static_cast<double>(t) * scale; });
  return total;
}

double GameRecord::PausedSeconds() const {
  double total = 0;
  EachFrame(*this, [&](float t, float scale) { total += scale < kPausedScale ? static_cast<double>(t) : 0; });
  return total;
}

std::size_t GameRecord::PausedFrames() const {
  std::size_t count = 0;
  EachFrame(*this, [&](float, float scale) { count += scale < kPausedScale ? 1 : 0; });
  return count;
}

}  // namespace orbit
