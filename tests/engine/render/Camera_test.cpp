/*
 * Checks the camera's conversions between world, viewport and screen, and how Camera::main()
 * chooses among cameras. Each test makes its own harness, with a screen size where that matters,
 * and fills it through MakeCamera.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/app/Harness.h"
#include "engine/core/Screen.h"

using namespace engine;

namespace {
// Tagged as the main camera unless told otherwise; the harness must outlive the returned pointer,
// because its engine made the object.
Camera* MakeCamera(Harness& h, Vector3 pos, float size, const char* tag = "MainCamera") {
  auto* go = h.engine().CreateGameObject("cam");
  go->SetTag(tag);
  go->transform().SetPosition(pos);
  auto* c = go->AddComponent<Camera>();
  c->orthographicSize = size;
  return c;
}
}  // namespace

TEST(Camera, WorldViewportAndScreenRoundTrip) {
  Harness h(720, 1280);
  Camera* cam = MakeCamera(h, {1, 2, -10}, 8);
  EXPECT_EQ(Camera::main(), cam);
  Rect view = cam->ViewRect();
  // The orthographic size is half the view's height: 2 * 8 = 16, and 16 * 720 / 1280 = 9 wide.
  EXPECT_FLOAT_EQ(view.height, 16.f);
  EXPECT_FLOAT_EQ(view.width, 9.f);
  Vector3 centre = cam->WorldToScreenPoint({1, 2, 0});
  EXPECT_FLOAT_EQ(centre.x, 360.f);
  EXPECT_FLOAT_EQ(centre.y, 640.f);
  Vector3 corner = cam->ViewportToWorldPoint({1, 1, 0});
  // The top right corner is half a view from the centre: 1 + 4.5 and 2 + 8.
  EXPECT_FLOAT_EQ(corner.x, 5.5f);
  EXPECT_FLOAT_EQ(corner.y, 10.f);
  Vector3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint({3, -4, 0}));
  EXPECT_NEAR(back.x, 3.f, 1e-4f);
  EXPECT_NEAR(back.y, -4.f, 1e-4f);
}

TEST(Camera, ZeroSizedScreenDividesByNothing) {
  Harness h(0, 0);
  Camera* cam = MakeCamera(h, {0, 0, -10}, 8);
  // With no height to divide by, the aspect falls back to 1, which keeps the conversions below
  // finite.
  EXPECT_FLOAT_EQ(cam->aspect(), 1.f);
  Vector3 w = cam->ScreenToWorldPoint({10, 10, 0});
  Vector3 v = cam->WorldToViewportPoint({1, 1, 0});
  EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y));
  EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
  h.RunFrames(2);  // a frame with no area to draw into
}

TEST(Camera, MainPrefersTheTaggedEnabledCamera) {
  Harness h;
  // Made first, so choosing simply the oldest camera would fail the next check.
  Camera* other = MakeCamera(h, {}, 5, "Untagged");
  Camera* tagged = MakeCamera(h, {}, 5);
  EXPECT_EQ(Camera::main(), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), other);
  // Switches off the object rather than the component; either one rules a camera out.
  other->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}
