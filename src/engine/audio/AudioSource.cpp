/*
 * Passes playback on to the current engine's AudioSystem and remembers one voice, the one from the
 * last Play, so one-shots overlap freely and are out of Stop's reach.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

std::shared_ptr<const AudioClip> AudioSource::LoadClip(const std::string& relativePath) {
  return AudioSystem::Get().Load(relativePath);
}

void AudioSource::Play() {
  if (!clip || mute) return;
  AudioSystem& audio = AudioSystem::Get();
  // Ends the previous voice first, or replaying a loop would leave the old one running with no
  // handle to it.
  audio.Stop(voice_);
  voice_ = audio.Play(clip, volume, loop);
}

void AudioSource::Stop() {
  AudioSystem::Get().Stop(voice_);
  voice_ = {};
}

bool AudioSource::isPlaying() const { return AudioSystem::Get().IsPlaying(voice_); }

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
  if (!oneShot || mute) return;
  AudioSystem::Get().PlayOneShot(oneShot, volume * volumeScale);
}

void AudioSource::Start() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  if (voice_.id != 0) Stop();
}

}  // namespace engine
