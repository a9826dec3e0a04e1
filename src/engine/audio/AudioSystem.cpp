/*
 * Stands between sound sources and the mixer: the first Load opens the device, and a play request
 * is noted before it is passed on. The count therefore measures requests, not audible sounds, and
 * rises for a null clip or a silent device too.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/render/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace engine {

AudioSystem& AudioSystem::Get() { return Engine::Current()->GetSystem<AudioSystem>(); }

std::shared_ptr<const AudioClip> AudioSystem::Load(const std::string& relativePath) {
  if (!tried_) {
    // Set whatever Open returns, so later loads go straight to the device, which hands out silent
    // clips while closed.
    tried_ = true;
    device_.Open();  // no device: one log line, then silence
  }
  return device_.Load(Assets::PathOf(relativePath));
}

void AudioSystem::Note(const std::shared_ptr<const AudioClip>& clip) {
  ++playCount_;
  if (clip) lastPlayed_.assign(clip->Path());  // reuses the buffer: no allocation per sound
  else lastPlayed_.clear();
}

AudioVoice AudioSystem::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) {
  Note(clip);
  return clip ? device_.PlayOneShot(clip, volume) : AudioVoice{};
}

AudioVoice AudioSystem::Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
  Note(clip);
  return clip ? device_.Play(clip, volume, loop) : AudioVoice{};
}

void AudioSystem::Stop(AudioVoice voice) { device_.Stop(voice); }
bool AudioSystem::IsPlaying(AudioVoice voice) const { return device_.IsPlaying(voice); }

}  // namespace engine
