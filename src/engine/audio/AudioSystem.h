#pragma once
// The engine's sound output: opens the device on first use and keeps a small record
// of what was played, so tests and tools can check sounds without hearing them.
#include <memory>
#include <string>

#include "engine/audio/MixerDevice.h"
#include "engine/core/EngineSystem.h"

namespace engine {

class Engine;

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(Engine&) {}
  static AudioSystem& Get();

  // Relative to the read-only data folder ("sounds/hit.wav"); never null.
  std::shared_ptr<const AudioClip> Load(const std::string& relativePath);
  AudioVoice PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume = 1);
  AudioVoice Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop);
  void Stop(AudioVoice voice);
  bool IsPlaying(AudioVoice voice) const;

  int playCount() const { return playCount_; }
  const std::string& lastPlayed() const { return lastPlayed_; }
  MixerDevice& device() { return device_; }

 private:
  void Note(const std::shared_ptr<const AudioClip>& clip);
  MixerDevice device_;
  bool tried_ = false;
  int playCount_ = 0;
  std::string lastPlayed_;
};

}  // namespace engine
