#pragma once
namespace engine {
class Engine;
}

namespace orbit {

// A showcase of the engine: sprites, a turning object and an image pass.
class DemoScene {
 public:
  static void Build(engine::Engine& engine);
};

}  // namespace orbit
