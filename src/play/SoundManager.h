#pragma once
// The game's sounds behind the player's sound switch: landing and crash, button clicks,
// the revive count-down's tick, an unlock and a new best score.
#include <functional>
#include <memory>

#include "engine/core/Handle.h"
#include "vrellib/Singleton.h"

namespace engine {
class AudioClip;
class AudioSource;
}

namespace orbit {

class SoundManager : public vrel::Singleton<SoundManager> {
  ENGINE_COMPONENT(SoundManager)
 public:
  static constexpr const char* kSoundEnabledKey = "SoundEnabled";

  bool soundEnabled = true;
  engine::Ref<engine::AudioSource> audioSource;
  std::shared_ptr<const engine::AudioClip> hitSound;
  std::shared_ptr<const engine::AudioClip> crushSound;
  std::shared_ptr<const engine::AudioClip> clickSound;
  std::shared_ptr<const engine::AudioClip> tickSound;
  std::shared_ptr<const engine::AudioClip> unlockSound;
  std::shared_ptr<const engine::AudioClip> bestScoreSound;

  // On exactly when the store holds 1 (the default); 0, 2 or a text all mean off.
  bool SoundEnabled() const;
  void SetSoundEnabled(bool on);
  void EnableDisableSound(const std::function<void(bool)>& callback);
  void PlayHit();
  void PlayCrush();
  void PlayClick();
  void PlayTick();
  void PlayUnlock();
  void PlayBestScore();

  // Every button click of the scene plays clickSound.
  void Start() override;
  void OnDestroy() override;

 private:
  void Play(const std::shared_ptr<const engine::AudioClip>& clip);
};

}  // namespace orbit
