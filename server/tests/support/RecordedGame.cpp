#include "RecordedGame.h"

#include <fstream>
#include <random>

#include "bot/AutoPilot.h"
#include "engine/app/Harness.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Assets.h"
#include "engine/services/ServiceHost.h"
#include "play/GameStart.h"
#include "play/ScoreManager.h"
#include "progress/GameData.h"
#include "replay/GameRecordCodec.h"
#include "replay/ReplayRecorder.h"
#include "scenes/MainScene.h"
#include "vrellib/AdsManager.h"
#include "vrellib/CameraEffect.h"
#include "ChildProcess.h"

namespace orbit::server::testing {

std::string AssetsDir() { return ORBIT_ASSETS_DIR; }

std::filesystem::path WriteFile(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
  std::filesystem::path path = folder / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

RecordedGame PlayOneGame(std::uint32_t seed, float skill) {
  TempDir data;
  RecordedGame out;
  {
    engine::ServiceHost services(engine::ServiceHostDef{.assetsDir = AssetsDir(), .dataDir = data.Path().string(), .openUrls = false});
    engine::Assets::SetRoot(AssetsDir());
    engine::Random::SetRunSeed(seed);
    engine::Harness h;
    services.AttachTo(h.engine());
    bool ended = false;
    h.engine().RegisterScene(MainScene::kName, [&](engine::Engine& e) {
      MainScene::Build(e);
      engine::GameObject* run = e.CreateGameObject("Run");
      run->AddComponent<AutoPilot>()->skill = skill;
      run->AddComponent<ReplayRecorder>()->onGame = [&](const GameRecord& record) {
        if (ended) return;
        ended = true;
        out.bytes = GameRecordCodec::Encode(record);
        if (ScoreManager* scores = ScoreManager::Instance()) out.score = scores->CurrentScore();
      };
    });
    h.LoadScene(MainScene::kName);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> ticks(140, 200);
    for (int i = 0; i < 200000 && !ended; ++i) h.Step(engine::Time::OnFrameGrid(static_cast<float>(ticks(rng)) * 1e-4f));
  }
  engine::Random::SetRunSeed(std::nullopt);
  GameStart::Reset();
  GameData::ResetInstance();
  vrel::AdsManager::ResetInstance();
  vrel::CameraEffect::ResetInstance();
  return out;
}

}  // namespace orbit::server::testing
