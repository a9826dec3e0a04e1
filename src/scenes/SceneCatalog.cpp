#include "scenes/SceneCatalog.h"

#include "engine/Application.h"
#include "engine/Engine.h"
#include "scenes/DemoScene.h"

namespace orbit {

void SceneCatalog::RegisterAll(engine::Engine& engine) { engine.RegisterScene("Demo", DemoScene::Build); }

bool SceneCatalog::Start(engine::Application& app, const LaunchOptions& options) {
  RegisterAll(app.engine());
  return app.engine().LoadScene(options.scene.empty() ? "Demo" : options.scene);
}

}  // namespace orbit
