#pragma once
// A GL test with a whole engine behind it: a harness whose render system draws into the
// shared test window, and a main camera at the origin showing 9 x 16 world units, so one
// world unit is 20 pixels and the world origin is the middle of the picture.
#include <memory>

#include "engine/render/Camera.h"
#include "engine/app/Harness.h"
#include "support/GlTestContext.h"

namespace engine {

class RenderedSceneTest : public GlTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs one frame and returns the finished picture, read before it is presented.
  Image RenderFrame(float dt = 1.f / 60.f);
  static std::array<uint8_t, 4> AtWorld(const Image& frame, Vector2 world);
  // A white square sprite renderer of the given world size.
  GameObject* MakeSquare(const char* name, Vector2 position, float size, Color color);

  static constexpr float kPixelsPerUnit = 20;
  std::unique_ptr<Harness> harness;
  Camera* camera = nullptr;
};

}  // namespace engine
