// The grid's blinking, without GL.
#include "screens/GridEffect.h"

#include <gtest/gtest.h>

#include "engine/app/Harness.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

// Steps an engine with GridEffect on its main camera and reads Flashcount after each frame, first
// with flashing on, then with it off.
TEST(GridEffect, FlashcountFlipsEachFrameOnlyWhileFlashing) {
  Harness h;
  GameObject* cameraObject = h.engine().CreateGameObject("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->AddComponent<Camera>();
  auto* grid = cameraObject->AddComponent<orbit::GridEffect>();
  EXPECT_EQ(grid->GridType(), 1);
  EXPECT_EQ(grid->GridColor(), Color(0, 0, 0, 1));
  grid->Flasing(1);
  int seen[3];
  for (int& s : seen) {
    h.Step();
    s = grid->Flashcount();
  }
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(seen[1], 0);
  EXPECT_EQ(seen[2], 1);
  grid->Flasing(0);
  // Three is odd: a count still flipping would go 0, 1, 0, so ending on 1 shows that it stopped.
  h.RunFrames(3);
  EXPECT_EQ(grid->Flashcount(), 1) << "keeps its value";
}

}  // namespace
