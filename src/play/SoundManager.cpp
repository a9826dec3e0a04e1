/*
 * Plays clips through one audio source while a cached switch is on. Start loads the switch from
 * the settings and subscribes to UI clicks; SetSoundEnabled updates cache and store together.
 * Playback consults only the cache, so a direct change to the store goes unnoticed until the next
 * Start.
 */
#include "play/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/services/Services.h"
#include "engine/services/Settings.h"

namespace orbit {

bool SoundManager::SoundEnabled() const {
  engine::Settings* store = engine::Services::Current().settings;
  // Without a settings store, sound counts as on.
  return !store || store->GetInt(kSoundEnabledKey, 1) == 1;
}

void SoundManager::SetSoundEnabled(bool on) {
  soundEnabled = on;
  if (engine::Settings* store = engine::Services::Current().settings) store->SetInt(kSoundEnabledKey, on ? 1 : 0);
}

void SoundManager::EnableDisableSound(const std::function<void(bool)>& callback) {
  SetSoundEnabled(!soundEnabled);
  // The callback receives the new state, after it has been stored.
  if (callback) callback(soundEnabled);
}

void SoundManager::PlayHit() { Play(hitSound); }
void SoundManager::PlayCrush() { Play(crushSound); }
void SoundManager::PlayClick() { Play(clickSound); }
void SoundManager::PlayTick() { Play(tickSound); }
void SoundManager::PlayUnlock() { Play(unlockSound); }
void SoundManager::PlayBestScore() { Play(bestScoreSound); }

void SoundManager::Play(const std::shared_ptr<const engine::AudioClip>& clip) {
  // A clip that was never assigned is silently skipped.
  if (!soundEnabled || !clip) return;
  if (engine::AudioSource* source = audioSource.Get()) source->PlayOneShot(clip);
}

void SoundManager::Start() {
  soundEnabled = SoundEnabled();
  if (auto* source = GetComponent<engine::AudioSource>()) audioSource = source->Self<engine::AudioSource>();
  // After the click's own work, so the press that turns sound on is heard and the one that
  // turns it off is not.
  engine::EventSystem::Current().onAnyClick.Add(
      [self = Self<SoundManager>()] {
        if (SoundManager* sound = self.Get()) sound->PlayClick();
      },
      this);
}

void SoundManager::OnDestroy() {
  // Removes by the same owner pointer that Start passed to Add, and tolerates an event system that
  // is no longer found.
  if (auto* events = gameObject()->engine().FindSystem<engine::EventSystem>()) events->onAnyClick.RemoveOwner(this);
}

}  // namespace orbit
