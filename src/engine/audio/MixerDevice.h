#pragma once
// Sound output over SDL_mixer: 44.1 kHz stereo, 16 channels of overlapping clips.
// Without an audio device the game runs silent: Open logs one line, and loading and
// playing go on doing nothing.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/EngineSystem.h"

namespace engine {

class Engine;

class MixerDevice : public EngineSystem {
 public:
  static constexpr int kFrequency = 44100;
  static constexpr int kChannels = 16;

  MixerDevice() = default;
  // The engine's instance (Engine::GetSystem) opens the device as it is made.
  explicit MixerDevice(Engine&) { Open(); }
  ~MixerDevice() override;
  MixerDevice(const MixerDevice&) = delete;
  MixerDevice& operator=(const MixerDevice&) = delete;

  // Opens the device once; false (and one log line, the first time) when there is none.
  bool Open();
  // Stops every sound and frees every clip; clips still held elsewhere turn silent.
  void Close();
  bool IsOpen() const { return open; }

  // WAV or OGG, cached by path. Never null: a missing or broken file logs one line
  // and gives a silent clip, cached too so the line is not repeated.
  std::shared_ptr<const AudioClip> Load(const std::string& path);

  // Fire and forget; when every channel is busy the oldest one-shot is cut off.
  AudioVoice PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume = 1);
  // A sound to stop or change later, looping or not. Loops are cut off for one-shots
  // only when every channel loops.
  AudioVoice Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop);
  void Stop(AudioVoice voice);
  bool IsPlaying(AudioVoice voice) const;
  void SetVolume(AudioVoice voice, float volume);
  void StopAll();

  // Silences the output without stopping anything; kept across Open.
  void SetMuted(bool mute);
  bool IsMuted() const { return muted; }

 private:
  struct Channel {
    uint64_t id = 0;  // ids grow, so the lowest is the oldest sound
    bool loop = false;
  };

  AudioVoice Start(const AudioClip* clip, float volume, bool loop);
  int OldestChannel() const;
  bool Owns(AudioVoice voice) const;

  bool open = false;
  bool failed = false;  // tried once, no device: stay silent without retrying
  bool muted = false;
  uint64_t nextId = 1;
  Channel channels[kChannels];
  std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips;
};

}  // namespace engine
