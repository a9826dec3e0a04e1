#pragma once
// One sound started by MixerDevice. Copyable; once the sound ended or its channel was
// taken by a newer one, calls through the voice do nothing.
#include <cstdint>

namespace engine {

struct AudioVoice {
  int channel = -1;
  uint64_t id = 0;  // 0: nothing was played
};

}  // namespace engine
