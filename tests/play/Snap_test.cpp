/*
 * Checks rounding to whole grid steps and the alignment built on it, which works only until the
 * first engine step.
 */
#include <gtest/gtest.h>

#include "engine/app/Harness.h"
#include "play/Snap.h"

using orbit::Snap;

TEST(Snap, RoundsHalvesToTheEvenNeighbour) {
  const float cases[][2] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {2.49f, 2}, {2.51f, 3}, {-2.6f, -3}};
  for (auto& c : cases) EXPECT_EQ(Snap::RoundHalfEven(c[0]), c[1]) << c[0];
}

TEST(Snap, AlignsOnTheGridBeforePlayOnly) {
  engine::Harness h;
  auto* go = h.engine().CreateGameObject("piece");
  auto* snap = go->AddComponent<Snap>();
  snap->snap = {0.5f, 2, 1};
  snap->offset = {0.1f, 0, 0};
  go->transform().SetPosition({1.3f, 3.1f, 0.4f});
  snap->SnapPosition();
  // Position is divided by the step, rounded, multiplied back and then offset: 1.3 / 0.5 = 2.6
  // gives 3, so x is 1.5 + 0.1; 3.1 / 2 = 1.55 gives 2, so y is 4.
  EXPECT_NEAR(go->transform().position().x, 1.6f, 1e-5);
  EXPECT_NEAR(go->transform().position().y, 4, 1e-5);
  EXPECT_NEAR(go->transform().position().z, 0, 1e-5);
  snap->snap = {1, 0, 1};  // a zero grid step leaves the object where it is
  go->transform().SetPosition({1.3f, 3.1f, 0.4f});
  snap->SnapPosition();
  EXPECT_EQ(go->transform().position(), (engine::Vector3{1.3f, 3.1f, 0.4f}));
  snap->snap = {1, 1, 1};
  h.Step();  // play has begun
  snap->SnapPosition();
  EXPECT_EQ(go->transform().position(), (engine::Vector3{1.3f, 3.1f, 0.4f}));
}
