#pragma once
// What decides one game: its seed, the plane it flies, each frame's time from the frame after
// the game began to the frame it ended in, and the frames of its taps, of the revive offered
// and taken, of time-scale and plane changes. Frame numbers count from 0, the first frame of
// `frameTimes`. A game played on a rank server's ticket carries the ticket's text, which
// binds the record to that server's seed and player; the replay never reads it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orbit {

class GameRecord {
 public:
  // Bumped whenever a change to the game's code makes an old record play differently.
  static constexpr uint8_t kSimulationVersion = 1;
  // Below this time scale the game stands still: its frames cost a replay and earn nothing.
  static constexpr float kPausedScale = 0.01f;

  struct ScaleChange {
    uint32_t frame = 0;
    float scale = 1;  // from this frame on
    bool operator==(const ScaleChange&) const = default;
  };
  struct PlaneChange {
    uint32_t frame = 0;  // takes effect after this frame
    int32_t plane = 0;
    bool operator==(const PlaneChange&) const = default;
  };

  uint32_t seed = 0;
  int32_t plane = 1;
  bool reviveOffered = false;
  std::vector<float> frameTimes;  // unscaled seconds
  std::vector<uint32_t> taps;     // ascending
  std::vector<uint32_t> revives;  // ascending
  std::vector<ScaleChange> scales;
  std::vector<PlaneChange> planes;
  std::string ticket;  // empty: a game on the client's own seed

  // Wall time of the whole record (unscaled seconds), and of its paused frames.
  double WallSeconds() const;
  double PausedSeconds() const;
  size_t PausedFrames() const;

  // Game time of the whole record, seconds.
  double GameSeconds() const;
  bool operator==(const GameRecord&) const = default;
};

}  // namespace orbit
