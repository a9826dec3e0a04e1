#pragma once
// A sound loaded by MixerDevice. A clip that failed to load, or was loaded with no
// audio device, is silent: playing it does nothing.
#include <string>
#include <utility>

struct Mix_Chunk;

namespace engine {

class AudioClip {
 public:
  bool IsLoaded() const { return chunk != nullptr; }
  const std::string& Path() const { return path; }
  // Seconds, at the rate the device plays it.
  float Length() const { return length; }

 private:
  friend class MixerDevice;
  explicit AudioClip(std::string clipPath) : path(std::move(clipPath)) {}

  std::string path;
  Mix_Chunk* chunk = nullptr;  // owned by MixerDevice, freed when it closes
  float length = 0;
};

}  // namespace engine
