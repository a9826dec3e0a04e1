#pragma once
// Games played the way a hand plays them, on the main scene as the game runs it: frame times
// drawn between 8 and 40 ms (on the 0.1 ms grid of measured frames), taps on the field at
// random moments, the revive offer taken now and then (the advert card closed when it can
// be), declined otherwise, and replay pressed a moment after the game-over screen shows.
// Every finished game's record is kept, with the score the game took at its end.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "bot/AutoPilot.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/services/ads/AdsConfig.h"
#include "engine/services/ads/HouseAdverts.h"
#include "engine/ui/RectTransform.h"
#include "play/GameManager.h"
#include "play/GameStart.h"
#include "engine/app/Harness.h"
#include "engine/render/Assets.h"
#include "engine/services/ServiceHost.h"
#include "play/PlayFixture.h"
#include "support/TempFolder.h"
#include "play/ScoreManager.h"
#include "replay/GameRecord.h"
#include "replay/GameRecordCodec.h"
#include "replay/Replayer.h"
#include "replay/ReplayRecorder.h"
#include "scenes/MainScene.h"
#include "screens/UIController.h"
#include "vrellib/AdsManager.h"
#include "vrellib/CameraEffect.h"

namespace replaytest {

struct PlayedGame {
  orbit::GameRecord record;
  int32_t score = 0;
};

// The client runs on an engine of its own that is gone before anything replays: the scene's
// singletons would otherwise find the client's components from the replay's scene.
class HandPlay : public ::testing::Test {
 protected:
  std::string assetsDir = playtest::AssetsDir();

  void SetUp() override { DropRecords(); }
  void TearDown() override { DropRecords(); }

  // Plays until `games` games have ended (or `maxFrames` frames), from a generator seeded
  // with `seed`, which also gives the run's games their seeds.
  std::vector<PlayedGame> Play(uint32_t seed, size_t games, int maxFrames = 200000) {
    std::vector<PlayedGame> played;
    {
      enginetest::TempFolder temp;
      engine::ServiceHost services(
          engine::ServiceHostDef{.assetsDir = assetsDir, .dataDir = temp.Path(), .openUrls = false});
      engine::Assets::SetRoot(assetsDir);
      engine::Harness harness;
      services.AttachTo(harness.engine());
      h_ = &harness;
      busyUntil_ = 0;  // a frame of the last session's harness: this one counts from 0 again
      PlayOn(seed, games, maxFrames, played);
      h_ = nullptr;
    }
    DropRecords();
    return played;
  }

 private:
  static void DropRecords() {
    playtest::DropProcessRecords();
    vrel::AdsManager::ResetInstance();
    vrel::CameraEffect::ResetInstance();
    orbit::GameStart::Reset();
    engine::Time::SetTimeScale(1);
  }

  void PlayOn(uint32_t seed, size_t games, int maxFrames, std::vector<PlayedGame>& played) {
    engine::Harness& h = *h_;
    engine::AdsConfig ads;
    ads.fillDelaySeconds = 0.1f;
    ads.interstitialCountdownSeconds = 0.5f;
    ads.videoLengthSeconds = 0.5f;
    ads.mode = engine::AdsMode::AlwaysFill;
    h.engine().GetSystem<engine::HouseAdverts>().Configure(ads);
    rng_.seed(seed);
    engine::Random::SetRunSeed(seed);
    h.engine().RegisterScene(orbit::MainScene::kName, [&played](engine::Engine& e) {
      orbit::MainScene::Build(e);
      auto* recorder = e.CreateGameObject("Record")->AddComponent<orbit::ReplayRecorder>();
      recorder->onGame = [&played](const orbit::GameRecord& record) {
        orbit::ScoreManager* scores = orbit::ScoreManager::Instance();
        played.push_back({record, scores ? scores->CurrentScore() : -1});
      };
    });
    h.LoadScene(orbit::MainScene::kName);
    vrel::AdsManager::GetInstance();
    std::uniform_int_distribution<int> frameTicks(80, 400);
    for (int i = 0; i < maxFrames && played.size() < games; ++i) {
      Act();
      h.Step(engine::Time::OnFrameGrid(static_cast<float>(frameTicks(rng_)) * 1e-4f));
    }
    engine::Random::SetRunSeed(std::nullopt);
  }

  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  void Press(engine::Vector2 at) {
    engine::Input::InjectTap(at);
    busyUntil_ = engine::Time::frameCount() + 2;
  }
  engine::GameObject* Shown(const engine::Ref<engine::GameObject>& ref) {
    engine::GameObject* g = ref.Get();
    return g && g->activeInHierarchy() ? g : nullptr;
  }

  void Act() {
    if (engine::Time::frameCount() < busyUntil_) return;
    auto* ui = orbit::UIController::Instance();
    auto* game = orbit::GameManager::Instance();
    if (!ui || !game) return;
    engine::HouseAdverts& ads = h_->engine().GetSystem<engine::HouseAdverts>();
    if (ads.IsShowing()) {
      if (ads.CloseButtonVisible() && Chance(0.05)) {
        engine::Rect r = ads.CloseButtonRect();
        Press({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
      }
      return;
    }
    if (engine::GameObject* offer = Shown(ui->AdsScreen)) {
      if (!Chance(0.03)) return;
      // Now and then the revive, otherwise no.
      const char* button = Chance(0.5) ? "contain/btn" : "contain/btn_close";
      engine::Transform* t = offer->transform().Find(button);
      if (auto at = orbit::AutoPilot::ButtonPoint(t ? t->gameObject() : nullptr)) Press(*at);
      return;
    }
    if (game->GameState() == orbit::GameManager::State::Failed) {
      engine::GameObject* replay = Shown(ui->replayButton);
      if (replay && Chance(0.02))
        if (auto at = orbit::AutoPilot::ButtonPoint(replay)) Press(*at);
      return;
    }
    if (Chance(1.0 / 25))
      if (auto at = orbit::AutoPilot::FieldPoint()) Press(*at);
  }

  engine::Harness* h_ = nullptr;
  std::mt19937 rng_;
  uint64_t busyUntil_ = 0;
};

// Each recorded game, replayed on a fresh scene from its bytes, ends where the client's did
// with the client's score.
inline void ExpectReplaysAgree(const std::vector<PlayedGame>& games, const std::string& assets, int& revives) {
  orbit::Replayer replayer(assets);
  for (size_t i = 0; i < games.size(); ++i) {
    const PlayedGame& g = games[i];
    orbit::Replayer::Result r = replayer.RunBytes(orbit::GameRecordCodec::Encode(g.record));
    EXPECT_TRUE(r.ok) << "game " << i << " seed " << g.record.seed << ": " << r.error;
    EXPECT_EQ(r.score, g.score) << "game " << i << " seed " << g.record.seed;
    EXPECT_EQ(r.frames, g.record.frameTimes.size()) << "game " << i;
    revives += r.revives;
  }
}

}  // namespace replaytest
