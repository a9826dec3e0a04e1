#pragma once
// Registers every scene of the game with the engine and picks the first one.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Application;
class Engine;
class GameObject;
}

namespace orbit {

struct LaunchOptions {
  uint32_t seed = 0;
  bool hasSeed = false;
  std::string dataDir;
  std::string lang;
  std::string scene;
  bool gameServicesOffline = false;
  bool autoplay = false;
  std::optional<float> autoplaySkill;  // 0..1; none keeps the bot's own
  std::string moregameServer;          // empty: AppInfo's
  // More parts of the main scene, made by the caller (the game records' writer).
  std::function<void(engine::Engine&, engine::GameObject* run)> addRunParts;
};

class SceneCatalog {
 public:
  static void RegisterAll(engine::Engine& engine);
  // One line per scene that --scene opens: its name and what it shows.
  static std::vector<std::string> ListLines();
  // Sets up the services for this run and requests the first scene.
  static bool Start(engine::Application& app, const LaunchOptions& options);
  // What a run adds to the main scene: the record of finished games into `scores` and of
  // revives that landed into `revivesLanded`, and the autoplay bot when asked for.
  static void AddRunParts(engine::Engine& engine, const LaunchOptions& options,
                          std::shared_ptr<std::vector<int32_t>> scores,
                          std::shared_ptr<int32_t> revivesLanded = nullptr);
};

}  // namespace orbit
