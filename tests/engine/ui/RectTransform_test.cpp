/*
 * Drives RectTransform through a live canvas and compares the rectangles it reports with values
 * worked out by hand. Anchors pick points or spans of the parent, the size is added to the span,
 * and the pivot is placed at the given position; the canvas scale then turns units into screen
 * pixels, with y growing upwards. The tests go from a single rect on several screens to nested and
 * scaled parents, size and offset setters, and the inverse path from a screen position back to an
 * anchored one. The last covers a screen with no area.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/app/Harness.h"
#include "engine/core/Screen.h"
#include "engine/ui/UiTestScene.h"

namespace engine {
namespace {

// The tolerance is absolute, so it means the same 0.02 for pixel and canvas-unit rects; the label
// tells apart failures inside a loop.
void ExpectRectNear(const Rect& actual, const Rect& expected, const std::string& what) {
  constexpr float kTolerance = 0.02f;
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
  EXPECT_NEAR(actual.width, expected.width, kTolerance) << what;
  EXPECT_NEAR(actual.height, expected.height, kTolerance) << what;
}

// The members initialise in declaration order, and each is built from the one before it, so they
// must not be reordered.
class RectTransformTest : public ::testing::Test {
 protected:
  Harness h;
  Engine& e = h.engine();
  Canvas* canvas = MakeCanvas(e);
  GameObject* root = canvas->gameObject();
};

TEST_F(RectTransformTest, AnchorsPivotPositionAndSizeGiveScreenRectsOnEveryScreen) {
  struct Screen_ {
    int width, height;
  };
  // Canvas units (cw x ch) -> expected rect in canvas units.
  struct Case {
    const char* name;
    RectDef def;
    Vector3 scale{1, 1, 1};
    float turnDegrees = 0;
    std::function<Rect(float cw, float ch)> expected;
  };
  // Anchors that differ make the size an addition to their span: a full stretch with size -40 is
  // cw - 40 wide. For the top-left case the top edge lies at ch - 30, hence the bottom at ch - 80.
  // The quarter turn expects the upright box around the turned corners, so 200x100 becomes
  // 100x200.
  const Case cases[] = {
      {"centred", {.size = {200, 100}}, {1, 1, 1}, 0,
       [](float cw, float ch) { return Rect{cw / 2 - 100, ch / 2 - 50, 200, 100}; }},
      {"top-left corner", {.anchorMin = {0, 1}, .anchorMax = {0, 1}, .pivot = {0, 1}, .position = {20, -30},
                           .size = {100, 50}}, {1, 1, 1}, 0,
       [](float, float ch) { return Rect{20, ch - 80, 100, 50}; }},
      {"bottom-right corner", {.anchorMin = {1, 0}, .anchorMax = {1, 0}, .pivot = {1, 0}, .position = {-10, 10},
                               .size = {60, 60}}, {1, 1, 1}, 0,
       [](float cw, float) { return Rect{cw - 70, 10, 60, 60}; }},
      {"stretched with a 20 inset", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-40, -40}}, {1, 1, 1}, 0,
       [](float cw, float ch) { return Rect{20, 20, cw - 40, ch - 40}; }},
      {"top bar", {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 120}}, {1, 1, 1}, 0,
       [](float cw, float ch) { return Rect{0, ch - 120, cw, 120}; }},
      {"half scale about a centre pivot", {.size = {200, 100}}, {0.5f, 0.5f, 1}, 0,
       [](float cw, float ch) { return Rect{cw / 2 - 50, ch / 2 - 25, 100, 50}; }},
      {"double scale about a bottom-left pivot", {.pivot = {0, 0}, .size = {50, 40}}, {2, 2, 1}, 0,
       [](float cw, float ch) { return Rect{cw / 2, ch / 2, 100, 80}; }},
      {"quarter turn", {.size = {200, 100}}, {1, 1, 1}, 90,
       [](float cw, float ch) { return Rect{cw / 2 - 50, ch / 2 - 100, 100, 200}; }},
  };
  // The first two screens share the 9:16 shape and differ only in scale. The third is 4:5, so its
  // canvas is no longer 720x1280 units: s is about 1.677, giving roughly 859x1073.
  for (Screen_ screen : {Screen_{720, 1280}, Screen_{1080, 1920}, Screen_{1440, 1800}}) {
    Screen::SetSize(screen.width, screen.height);
    // Width and height ratios weigh the same: the geometric mean.
    float s = std::sqrt(float(screen.width) / 720.f * float(screen.height) / 1280.f);
    float cw = float(screen.width) / s, ch = float(screen.height) / s;
    // Fatal on purpose: the expected pixels below are built from s, so with another scale every
    // case would fail.
    ASSERT_NEAR(canvas->scaleFactor(), s, 1e-4f);
    for (const Case& c : cases) {
      RectTransform* rt = MakeRect(e, root, c.name, c.def);
      rt->transform().SetLocalScale(c.scale);
      rt->transform().SetLocalEulerAngles({0, 0, c.turnDegrees});
      Rect units = c.expected(cw, ch);
      // Position and size are both multiplied by the scale, because the canvas starts at the
      // screen's bottom-left corner.
      Rect px{units.x * s, units.y * s, units.width * s, units.height * s};
      ExpectRectNear(rt->ScreenRect(), px, std::string(c.name) + " on " + std::to_string(screen.width) + "x" +
                                               std::to_string(screen.height));
      e.Destroy(rt->gameObject());
    }
    h.Step();
  }
}

TEST_F(RectTransformTest, ChildRectFollowsItsParent) {
  Screen::SetSize(1080, 1920);
  RectTransform* parent = MakeRect(e, root, "panel", {.position = {100, 0}, .size = {400, 400}});
  // With size zero the child is just its anchor span, half of 400 each way, so 200x200.
  RectTransform* child =
      MakeRect(e, parent->gameObject(), "quarter", {.anchorMin = {0, 0}, .anchorMax = {0.5f, 0.5f}, .size = {0, 0}});
  ExpectRectNear(child->rect(), Rect{-100, -100, 200, 200}, "local rect around the pivot");
  // Parent bottom-left in units: (360 + 100 - 200, 640 - 200); 1.5 px per unit.
  ExpectRectNear(child->ScreenRect(), Rect{260 * 1.5f, 440 * 1.5f, 300, 300}, "lower-left quarter");
  parent->transform().SetLocalScale({0.5f, 0.5f, 1});  // shrinks the child about the parent's pivot
  // The parent's pivot is at (460, 640) units. Halving pulls its bottom-left corner in from (260,
  // 440) to (360, 540), and the child's 200 units become 100, or 150 pixels.
  ExpectRectNear(child->ScreenRect(), Rect{360 * 1.5f, 540 * 1.5f, 150, 150}, "scaled parent");
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsAndOffsets) {
  RectTransform* rt = MakeRect(e, root, "bar", {.anchorMin = {0.25f, 0}, .anchorMax = {0.75f, 0}, .size = {0, 80}});
  // The setter works backwards from the wanted size: 500 less the 360-unit span leaves a size
  // delta of 140.
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);  // anchors span 360
  EXPECT_FLOAT_EQ(rt->sizeDelta.x, 140);
  EXPECT_FLOAT_EQ(rt->rect().width, 500);
  // The vertical anchors coincide, so there is no span to subtract here.
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 30);
  EXPECT_FLOAT_EQ(rt->rect().height, 30);

  RectTransform* box = MakeRect(e, root, "box", {.pivot = {0, 0}, .size = {100, 100}});
  // Each setter moves its own corner, and the second must keep what the first one set. The anchor
  // point is (360, 640), so the corners land at (310, 650) and (510, 700).
  box->SetOffsetMin({-50, 10});
  box->SetOffsetMax({150, 60});
  EXPECT_EQ(box->offsetMin(), (Vector2{-50, 10}));
  EXPECT_EQ(box->offsetMax(), (Vector2{150, 60}));
  ExpectRectNear(box->ScreenRect(), Rect{310, 650, 200, 50}, "edges set by offsets");
}

TEST_F(RectTransformTest, SettingTheScreenPositionPlacesThePivot) {
  Screen::SetSize(1440, 1800);
  // The parent is shifted and turned and the child has an off-centre pivot, so a position that
  // skipped any part of the chain would miss the target.
  RectTransform* parent = MakeRect(e, root, "parent", {.position = {30, -40}, .size = {300, 300}});
  parent->transform().SetLocalEulerAngles({0, 0, 30});
  RectTransform* rt = MakeRect(e, parent->gameObject(), "marker",
                               {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {0.2f, 0.7f}, .size = {40, 40}});
  rt->SetPosition({500, 700, 0});
  Vector3 p = rt->position();
  EXPECT_NEAR(p.x, 500, 0.01f);
  EXPECT_NEAR(p.y, 700, 0.01f);

  // A parent shrunk to nothing cannot be inverted: the position is left alone.
  parent->transform().SetLocalScale({0, 0, 0});
  Vector2 before = rt->anchoredPosition;
  rt->SetPosition({10, 10, 0});
  EXPECT_EQ(rt->anchoredPosition, before);
  // The child has collapsed to a point at the parent's position, and even that point must not
  // count as inside.
  EXPECT_FALSE(rt->ContainsScreenPoint(parent->position().xy()));
}

TEST_F(RectTransformTest, ZeroSizedScreenGivesFiniteEmptyCanvas) {
  Screen::SetSize(0, 0);
  // The usual formula would give a scale of 0 and then divide by it; falling back to 1 keeps later
  // results finite.
  EXPECT_EQ(canvas->scaleFactor(), 1.f);
  RectTransform* rt = MakeRect(e, root, "stretch", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});
  Rect r = rt->ScreenRect();
  EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y));
  EXPECT_EQ(r.width, 0);
  EXPECT_EQ(r.height, 0);
  // An empty rect holds no point, not even its own corner.
  EXPECT_FALSE(rt->ContainsScreenPoint({0, 0}));
}

}  // namespace
}  // namespace engine
