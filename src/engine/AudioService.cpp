/*
 * Routes sound requests to audio_ and keeps a tally of them. Load opens the audio device on the
 * first request and turns the relative path into an asset path. Both play calls pass through Note
 * before the clip is checked, so the tally covers requests rather than sounds heard.
 */
#include "engine/AudioService.h"

#include "engine/Assets.h"
#include "engine/AudioClip.h"
#include "engine/Engine.h"

namespace engine {

AudioService& AudioService::Get() { return Engine::Current()->GetSystem<AudioService>(); }

// tried_ is set before Open and not reset here, so a failed device is not tried again on later
// loads.
std::shared_ptr<const AudioClip> AudioService::Load(const std::string& relativePath) {
  if (!tried_) {
    tried_ = true;
    audio_.Open();  // no device: one log line, then silence
  }
  return audio_.Load(Assets::PathOf(relativePath));
}

// A null clip still raises playCount_ and empties lastPlayed_, while the caller gets back a
// default AudioVoice.
void AudioService::Note(const std::shared_ptr<const AudioClip>& clip) {
  ++playCount_;
  if (clip) lastPlayed_.assign(clip->Path());  // reuses the buffer: no allocation per sound
  else lastPlayed_.clear();
}

AudioVoice AudioService::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) {
  Note(clip);
  return clip ? audio_.PlayOneShot(clip, volume) : AudioVoice{};
}

AudioVoice AudioService::Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
  Note(clip);
  return clip ? audio_.Play(clip, volume, loop) : AudioVoice{};
}

void AudioService::Stop(AudioVoice voice) { audio_.Stop(voice); }
bool AudioService::IsPlaying(AudioVoice voice) const { return audio_.IsPlaying(voice); }

}  // namespace engine
