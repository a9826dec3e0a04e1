/*
 * Turns a bare object clockwise for one second, a quarter of its 4 s turn, so z ends near -90.
 */
#include "play/Rotate.h"

#include <gtest/gtest.h>

#include "engine/app/Harness.h"

using engine::Harness;

namespace {

TEST(Rotate, TurnsItsOwnObject) {
  Harness h;
  auto* go = h.engine().CreateGameObject("turner");
  auto* r = go->AddComponent<orbit::Rotate>();
  r->rotationTime = 4;
  r->isClockWise = true;
  h.RunFrames(60);
  EXPECT_NEAR(go->transform().eulerAngles().z, -90, 0.02);
}

}  // namespace
