#pragma once
// Registers every scene of the game with the engine and picks the first one.
#include <cstdint>
#include <string>

namespace engine {
class Application;
class Engine;
}

namespace orbit {

struct LaunchOptions {
  uint32_t seed = 0;
  bool hasSeed = false;
  std::string dataDir;
  std::string lang;
  std::string scene;
  bool gameServicesOffline = false;
};

class SceneCatalog {
 public:
  static void RegisterAll(engine::Engine& engine);
  // Sets up the services for this run and requests the first scene.
  static bool Start(engine::Application& app, const LaunchOptions& options);
};

}  // namespace orbit
