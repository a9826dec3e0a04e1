/*
 * Plays one seeded game with the autopilot at the controls and returns its encoded record and
 * score. The main scene is built with a pilot and a recorder added; frames are stepped until the
 * recorder reports a finished game or the budget runs out. The process-wide seed and singletons
 * are reset afterwards, so calls can follow one another.
 */
#include "support/BotGame.h"

#include <random>

#include "bot/AutoPilot.h"
#include "engine/app/Harness.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Assets.h"
#include "engine/services/ScratchFolder.h"
#include "engine/services/ServiceHost.h"
#include "play/GameStart.h"
#include "play/ScoreManager.h"
#include "progress/GameData.h"
#include "replay/GameRecordCodec.h"
#include "replay/ReplayRecorder.h"
#include "scenes/MainScene.h"
#include "vrellib/AdsManager.h"
#include "vrellib/CameraEffect.h"

namespace orbit {

BotGame PlayBotGame(const std::string& assetsDir, uint32_t seed, float skill, int maxFrames) {
  engine::ScratchFolder scratch("orbit-bot-game");
  if (scratch.path().empty()) return {};
  BotGame out;
  {
    // The inner block destroys the harness and then the services before the resets below, while
    // the scratch folder they write to still exists.
    engine::ServiceHost services(
        engine::ServiceHostDef{.assetsDir = assetsDir, .dataDir = scratch.path(), .openUrls = false});
    engine::Assets::SetRoot(assetsDir);
    engine::Random::SetRunSeed(seed);
    engine::Harness h;
    services.AttachTo(h.engine());
    bool ended = false;
    h.engine().RegisterScene(MainScene::kName, [&](engine::Engine& e) {
      MainScene::Build(e);
      engine::GameObject* run = e.CreateGameObject("Run");
      run->AddComponent<AutoPilot>()->skill = skill;
      run->AddComponent<ReplayRecorder>()->onGame = [&](const GameRecord& record) {
        // Only the first finished game counts; a later report must not overwrite its record and
        // score.
        if (ended) return;
        ended = true;
        out.record = GameRecordCodec::Encode(record);
        if (ScoreManager* scores = ScoreManager::Instance()) out.score = scores->CurrentScore();
      };
    });
    h.LoadScene(MainScene::kName);
    // Frame times have their own generator, so drawing them takes nothing from the game's random
    // sequence. A draw of 167 becomes 0.0167 seconds before it is put on the frame grid.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> ticks(140, 200);
    for (int i = 0; i < maxFrames && !ended; ++i)
      h.Step(engine::Time::OnFrameGrid(static_cast<float>(ticks(rng)) * 1e-4f));
  }
  engine::Random::SetRunSeed(std::nullopt);
  GameStart::Reset();
  GameData::ResetInstance();
  vrel::AdsManager::ResetInstance();
  vrel::CameraEffect::ResetInstance();
  return out;
}

}  // namespace orbit
