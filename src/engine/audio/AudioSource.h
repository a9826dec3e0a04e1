#pragma once
// A sound source on a scene object: one clip to play or loop, and overlapping one-shots.
// Positions are ignored: every sound plays at full width.
#include <memory>
#include <string>

#include "engine/audio/AudioVoice.h"
#include "engine/core/Component.h"

namespace engine {

class AudioClip;

class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource)
 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;

  // Loads a clip from the read-only data folder ("sounds/hit.wav").
  static std::shared_ptr<const AudioClip> LoadClip(const std::string& relativePath);

  void Play();
  void Stop();
  bool isPlaying() const;
  void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1);

  void Start() override;
  void OnDisable() override;

 private:
  AudioVoice voice_{};
};

}  // namespace engine
