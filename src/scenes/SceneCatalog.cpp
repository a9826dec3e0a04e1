#include "scenes/SceneCatalog.h"

#include "engine/Application.h"
#include "engine/Engine.h"
#include "scenes/DemoScene.h"
#include "scenes/MainScene.h"

namespace orbit {

void SceneCatalog::RegisterAll(engine::Engine& engine) {
  engine.RegisterScene("Demo", DemoScene::Build);
  engine.RegisterScene(MainScene::kName, MainScene::Build);
}

bool SceneCatalog::Start(engine::Application& app, const LaunchOptions& options) {
  RegisterAll(app.engine());
  return app.engine().LoadScene(options.scene.empty() ? MainScene::kName : options.scene);
}

}  // namespace orbit
