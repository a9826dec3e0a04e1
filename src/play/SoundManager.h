#pragma once
// The two sounds of a game, landing and crash, behind the player's sound switch.
#include <functional>
#include <memory>

#include "engine/Handle.h"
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

  // On exactly when the store holds 1 (the default); 0, 2 or a text all mean off.
  bool SoundEnabled() const;
  void SetSoundEnabled(bool on);
  void EnableDisableSound(const std::function<void(bool)>& callback);
  void PlayHit();
  void PlayCrush();

  void Start() override;

 private:
  void Play(const std::shared_ptr<const engine::AudioClip>& clip);
};

}  // namespace orbit
