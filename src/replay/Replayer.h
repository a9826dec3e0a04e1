#pragma once
// Replays one game's record on a fresh main scene, headless, with no drawing and no sound:
// the record's frame times go to the engine one frame at a time and its taps through the
// engine's input injection, its revive answers the revive offer. What it saw happen is the
// result; a record the game does not follow (a tap that launches nothing, a revive with no
// offer open, a game that ends before or after its last frame) fails with the reason.
#include <cstdint>
#include <string>
#include <string_view>

#include "replay/GameRecord.h"

namespace orbit {

class Replayer {
 public:
  struct Result {
    bool ok = false;
    std::string error;
    int32_t score = 0;     // as the game's end takes it
    int32_t launches = 0;
    int32_t revives = 0;
    uint32_t frames = 0;   // replayed
    double gameSeconds = 0;
  };

  // The read-only data folder (the level file); the replay writes only to a folder of its
  // own under the system's temporary folder, removed when it ends.
  explicit Replayer(std::string assetsDir);

  Result Run(const GameRecord& record) const;
  // Decodes first: a refused record fails with the decoder's reason.
  Result RunBytes(std::string_view bytes) const;

 private:
  std::string assetsDir_;
};

}  // namespace orbit
