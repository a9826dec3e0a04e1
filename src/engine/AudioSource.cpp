/*
 * Plays a clip through AudioService and remembers the voice, so that Stop, isPlaying and OnDisable
 * act on the sound Play began. One-shots are not remembered, so stopping the source does not cut
 * them.
 */
#include "engine/AudioSource.h"

#include "engine/AudioService.h"

namespace engine {

std::shared_ptr<const AudioClip> AudioSource::LoadClip(const std::string& relativePath) {
  return AudioService::Get().Load(relativePath);
}

void AudioSource::Play() {
  // Returns before the Stop below, so a muted or empty source leaves an earlier voice playing.
  if (!clip || mute) return;
  AudioService& audio = AudioService::Get();
  audio.Stop(voice_);
  voice_ = audio.Play(clip, volume, loop);
}

void AudioSource::Stop() {
  AudioService::Get().Stop(voice_);
  voice_ = {};
}

bool AudioSource::isPlaying() const { return AudioService::Get().IsPlaying(voice_); }

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
  if (!oneShot || mute) return;
  // The source's own volume scales the shot: 0.5 with a volumeScale of 0.5 plays at 0.25.
  AudioService::Get().PlayOneShot(oneShot, volume * volumeScale);
}

void AudioSource::Start() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  // Id 0 is taken as no voice, which spares a source that has played nothing the call to the
  // service.
  if (voice_.id != 0) Stop();
}

}  // namespace engine
