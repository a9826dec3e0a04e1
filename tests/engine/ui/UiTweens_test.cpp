/*
 * Runs UI tweens on a live engine by stepping simulated time, then checks the values reached. It
 * covers completion, killing by object key halfway, and a target component destroyed while its
 * tween is running.
 */
#include "engine/ui/UiTweens.h"

#include <gtest/gtest.h>

#include "engine/app/Harness.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTestScene.h"

namespace engine {
namespace {

class UiTweensTest : public ::testing::Test {
 protected:
  Harness h;
  Engine& e = h.engine();
  Canvas* canvas = MakeCanvas(e);
  UiImage* image = MakeImage(e, canvas->gameObject(), "image", {.position = {0, 0}});
};

TEST_F(UiTweensTest, RectTweensMoveTheAnchoredPositionAndDieWithTheObjectKey) {
  RectTransform* rt = image->rectTransform();
  UiTweens::AnchorPosY(rt, 100, 1.0f);
  Tweens::Scale(image->gameObject(), 2.f, 1.0f);
  // Slightly more than the one-second duration, so both tweens have ended and are not counted by
  // the later kill.
  h.RunSeconds(1.1f);
  EXPECT_NEAR(rt->anchoredPosition.y, 100, 1e-3f);
  EXPECT_EQ(rt->anchoredPosition.x, 0);

  UiTweens::AnchorPos(rt, {50, 50}, 1.0f);
  UiTweens::SizeDelta(rt, {300, 300}, 1.0f);
  h.RunSeconds(0.5f);
  // One key for the object's transform and rect tweens, as for any transform.
  EXPECT_EQ(Tweens::Kill(image->gameObject()), 2);
  // Killing leaves the value where it was, neither finishing nor rewinding, so x stays strictly
  // between 0 and 50.
  Vector2 stopped = rt->anchoredPosition;
  h.RunSeconds(0.6f);
  EXPECT_EQ(rt->anchoredPosition, stopped);
  EXPECT_GT(stopped.x, 0);
  EXPECT_LT(stopped.x, 50);
}

TEST_F(UiTweensTest, FadesKeepTheColourAndStopWhenTheComponentGoes) {
  image->color = Color{1, 0, 0, 1};
  auto* group = image->gameObject()->AddComponent<CanvasGroup>();
  UiTweens::Fade(image, 0, 1.0f);
  UiTweens::Fade(group, 0.5f, 1.0f);
  h.RunSeconds(1.1f);
  // The fade changes alpha only; red must survive it.
  EXPECT_EQ(image->color, (Color{1, 0, 0, 0}));
  EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);

  UiTweens::Color(image, Color::White(), 1.0f);
  h.RunSeconds(0.2f);
  e.Destroy(image);  // the component alone; the tween must not write into it afterwards
  h.RunSeconds(1.0f);
  // The orphaned tween must also leave the manager, not just stop writing.
  EXPECT_EQ(Tweens::Manager().ActiveCount(), 0);
}

}  // namespace
}  // namespace engine
