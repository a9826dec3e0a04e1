/*
 * Checks how the stored sound setting becomes the on or off state, how a press flips and stores
 * it, and that clips play only while it is on. Each test writes the setting first and then calls
 * Make(), since the manager takes its state from storage as it comes up. Plays are counted by the
 * shared audio system, so the tests compare against a count taken beforehand.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/services/Settings.h"
#include "play/PlayFixture.h"
#include "play/SoundManager.h"

using orbit::SoundManager;

namespace {

class SoundManagerTest : public playtest::PlayTest {
 protected:
  SoundManager* Make() {
    auto* go = h.engine().CreateGameObject("Sound");
    go->AddComponent<engine::AudioSource>();
    auto* sound = go->AddComponent<SoundManager>();
    sound->hitSound = engine::AudioSource::LoadClip("sounds/hit.wav");
    sound->crushSound = engine::AudioSource::LoadClip("sounds/crash.wav");
    // The clips are in place before this frame, and the state read from the settings is checked
    // only after it.
    h.RunFrames(1);
    return sound;
  }
};

TEST_F(SoundManagerTest, OnlyAStoredOneMeansSoundOn) {
  struct Case {
    const char* what;
    void (*store)(engine::Settings&);
    bool on;
  };
  const Case cases[] = {
      {"absent", [](engine::Settings&) {}, true},
      {"1", [](engine::Settings& s) { s.SetInt("SoundEnabled", 1); }, true},
      {"0", [](engine::Settings& s) { s.SetInt("SoundEnabled", 0); }, false},
      {"2", [](engine::Settings& s) { s.SetInt("SoundEnabled", 2); }, false},
      {"-1", [](engine::Settings& s) { s.SetInt("SoundEnabled", -1); }, false},
      // A text where a number belongs reads as the default.
      {"text", [](engine::Settings& s) { s.SetString("SoundEnabled", "1"); }, true},
  };
  for (const Case& c : cases) {
    // Clears what the case before has stored, so that each case starts from an absent key.
    services.settings().Delete("SoundEnabled");
    c.store(services.settings());
    SoundManager* sound = Make();
    EXPECT_EQ(sound->soundEnabled, c.on) << c.what;
    h.engine().Destroy(sound->gameObject());
  }
}

TEST_F(SoundManagerTest, OnePressAfterAStoredTwoTurnsSoundOnAndStoresOne) {
  services.settings().SetInt("SoundEnabled", 2);
  SoundManager* sound = Make();
  bool reported = false;
  sound->EnableDisableSound([&](bool on) { reported = on; });
  // A stored 2 reads as off, so the first press switches on and writes 1, and the next writes 0.
  // The default of -5 matches neither, so a value that was never written would fail the check.
  EXPECT_TRUE(reported);
  EXPECT_TRUE(sound->soundEnabled);
  EXPECT_EQ(services.settings().GetInt("SoundEnabled", -5), 1);
  sound->EnableDisableSound(nullptr);  // an absent callback is skipped
  EXPECT_EQ(services.settings().GetInt("SoundEnabled", -5), 0);
}

TEST_F(SoundManagerTest, PlaysThroughItsSourceOnlyWhileOn) {
  SoundManager* sound = Make();
  auto& audio = engine::AudioSystem::Get();
  int before = audio.playCount();
  sound->PlayHit();
  sound->PlayCrush();
  EXPECT_EQ(audio.playCount(), before + 2);
  // The crash sound is played second, so it is the one reported as last.
  EXPECT_TRUE(audio.lastPlayed().ends_with("sounds/crash.wav")) << audio.lastPlayed();
  sound->EnableDisableSound(nullptr);
  sound->PlayHit();
  EXPECT_EQ(audio.playCount(), before + 2);
}

}  // namespace
