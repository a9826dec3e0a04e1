#pragma once
// The sandbox scenes: one small scene per library part that the game itself hardly uses,
// opened with --scene NAME. Under --autoplay each plays its own scripted input.
#include <span>

namespace engine {
class Engine;
}

namespace orbit {

struct SandboxScene {
  const char* name;
  const char* summary;  // one line for --scene list
  void (*build)(engine::Engine& engine, bool autoplay);
};

class SandboxScenes {
 public:
  static std::span<const SandboxScene> All();
  static void RegisterAll(engine::Engine& engine, bool autoplay);
};

// One builder per scene, each in its own file.
void BuildHelpersScene(engine::Engine& e, bool autoplay);
void BuildEffectsScene(engine::Engine& e, bool autoplay);
void BuildTypewriterScene(engine::Engine& e, bool autoplay);
void BuildCoinsScene(engine::Engine& e, bool autoplay);
void BuildDragScene(engine::Engine& e, bool autoplay);
void BuildLayoutScene(engine::Engine& e, bool autoplay);

}  // namespace orbit
