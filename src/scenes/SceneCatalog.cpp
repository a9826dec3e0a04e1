/*
 * Maps scene names to builders, opens the first scene and writes a run's results into the report.
 * Start registers the plain builders first, then the main and sandbox names again with builders
 * that know the launch options, so it relies on the later registration taking effect. The main
 * scene's builder and the report callback share the scores and the revive count through shared
 * pointers: the builder hands them to the recorder, and the report reads them at the end.
 */
#include "scenes/SceneCatalog.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "bot/AutoPilot.h"
#include "play/GameRecorder.h"
#include "play/ScoreManager.h"
#include "progress/GameData.h"
#include "screens/UIController.h"
#include "vrellib/RankList.h"
#include "scenes/DemoScene.h"
#include "scenes/LogoScene.h"
#include "scenes/MainScene.h"
#include "scenes/sandbox/SandboxScenes.h"
#include "vrellib/GameIO.h"
#include "vrellib/MoreGame.h"

namespace orbit {

void SceneCatalog::RegisterAll(engine::Engine& engine) {
  engine.RegisterScene(LogoScene::kName, [](engine::Engine& e) { LogoScene::Build(e); });
  engine.RegisterScene("Demo", DemoScene::Build);
  engine.RegisterScene(MainScene::kName, MainScene::Build);
  SandboxScenes::RegisterAll(engine, false);
}

std::vector<std::string> SceneCatalog::ListLines() {
  std::vector<std::string> lines = {std::string(LogoScene::kName) + "  the start-up logo, then the game (the default)",
                                    std::string(MainScene::kName) + "  the game, without the start-up logo",
                                    "Demo  a showcase of the engine: sprites, a turning spike, ripples"};
  for (const SandboxScene& s : SandboxScenes::All()) lines.push_back(std::string(s.name) + "  " + s.summary);
  return lines;
}

// Called once the main scene is built. The caller's own parts go on the "Run" object before the
// bot, and they are added with or without autoplay.
void SceneCatalog::AddRunParts(engine::Engine& e, const LaunchOptions& options,
                               std::shared_ptr<std::vector<int32_t>> scores,
                               std::shared_ptr<int32_t> revivesLanded) {
  engine::GameObject* run = e.CreateGameObject("Run");
  auto* recorder = run->AddComponent<GameRecorder>();
  recorder->scores = std::move(scores);
  recorder->revivesLanded = std::move(revivesLanded);
  if (options.addRunParts) options.addRunParts(e, run);
  if (!options.autoplay) return;
  auto* bot = run->AddComponent<AutoPilot>();
  // The test is on the optional, not on the number, so a skill of 0 is applied too.
  if (options.autoplaySkill) bot->skill = *options.autoplaySkill;
}

bool SceneCatalog::Start(engine::Application& app, const LaunchOptions& options) {
  RegisterAll(app.engine());
  vrel::MoreGame::serverOverride = options.moregameServer;
  SandboxScenes::RegisterAll(app.engine(), options.autoplay);
  // Made once per Start and not inside the builder, so a main scene that is built again gets the
  // same totals, not fresh ones.
  auto scores = std::make_shared<std::vector<int32_t>>();
  auto revivesLanded = std::make_shared<int32_t>(0);
  // The options are captured by value because the builder can run after Start has returned, when
  // the caller's object may be gone.
  app.engine().RegisterScene(MainScene::kName, [options, scores, revivesLanded](engine::Engine& e) {
    MainScene::Build(e);
    AddRunParts(e, options, scores, revivesLanded);
  });
  // Read after the last frame, from the store as the next start will find it.
  app.AddReport([scores, revivesLanded](nlohmann::json& report) {
    report["games"] = scores->size();
    report["scores"] = *scores;
    report["revives_landed"] = *revivesLanded;
    // What the data folder holds; when saves failed, the values the game went on with too.
    for (auto [name, key] : {std::pair{"best_score", ScoreManager::_bestScore}, {"progress", GameData::progress_key}}) {
      const int32_t stored = vrel::GameIO::GetStoredInt(key, 0);
      const int32_t live = vrel::GameIO::GetInt(key, 0);
      report[name] = stored;
      // With 40 in the store and 55 live, the report gets best_score 40 and unsaved_best_score 55;
      // equal values add no second entry.
      if (live != stored) report[std::string("unsaved_") + name] = live;
    }
    // The world rank: null while no rank list arrived in this run.
    auto list = GameData::rank_info ? vrel::RankList::Parse(*GameData::rank_info) : std::nullopt;
    UIController* ui = UIController::Instance();
    // The rank needs both the list and the UIController, the size below only the list, so a size
    // can stand beside a null rank.
    report["rank"] = list && ui ? nlohmann::json(ui->now_rank) : nlohmann::json(nullptr);
    report["rank_list_size"] = list ? nlohmann::json(list->size()) : nlohmann::json(nullptr);
    // Every Watch press should end in a landed revive; a rank list the player never asked for
    // shows as an opening here.
    report["watch_presses"] = ui ? ui->watch_presses : 0;
    report["rank_opens"] = ui ? ui->rank_opens : 0;
  });
  return app.engine().LoadScene(options.scene.empty() ? LogoScene::kName : options.scene);
}

}  // namespace orbit
