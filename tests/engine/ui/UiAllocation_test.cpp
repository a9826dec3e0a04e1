/*
 * Checks that a settled UI allocates no memory per frame. A grid of 32 labelled buttons is tapped
 * and laid out first so that caches and buffers fill, then the same work is repeated while an
 * allocation counter is in scope. The click and hover totals show that the measured work really
 * took place.
 */
#include <gtest/gtest.h>

#include "engine/app/Harness.h"
#include "engine/core/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestScene.h"
#include "support/AllocationCounter.h"

namespace engine {
namespace {

// Asks the hover question once per update and adds the answer as 0 or 1.
struct HoverProbe : Component {
  ENGINE_COMPONENT(HoverProbe)
 public:
  int over = 0;
  void Update() override { over += EventSystem::Current().IsPointerOverGameObject(); }
};

TEST(UiAllocation, SteadyStateTapsHoverQueriesAndTextLayoutAllocateNothing) {
  Harness h;
  Engine& e = h.engine();
  Canvas* canvas = MakeCanvas(e);
  int clicks = 0;
  for (int row = 0; row < 8; ++row) {
    RectTransform* panel = MakeRect(e, canvas->gameObject(), "row", {.position = {0, 500.f - 120.f * float(row)},
                                                                     .size = {700, 100}});
    for (int col = 0; col < 4; ++col) {
      Button* b = MakeButton(e, panel->gameObject(), "b", {.position = {-240.f + 160.f * float(col), 0},
                                                           .size = {140, 80}});
      b->onClick.AddListener([&clicks] { ++clicks; });
      auto* label = MakeRect(e, b->gameObject(), "label", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {}})
                        ->gameObject()->AddComponent<Text>();
      label->text = "Play again";
      label->fontSize = 30;
    }
  }
  auto* probe = e.CreateGameObject("probe")->AddComponent<HoverProbe>();
  // The canvas centre (360, 640) plus the row's 500 up and the button's 240 left gives (120,
  // 1140).
  const Vector2 onFirst{120, 1140};  // row 0, column 0
  for (int i = 0; i < 3; ++i) {
    h.Tap(onFirst);
    h.RunFrames(3);
  }
  ASSERT_EQ(clicks, 3);
  // Collected before the scope opens, since the returned list may itself allocate.
  auto texts = canvas->gameObject()->GetComponentsInChildren<Text>();
  for (Text* t : texts) t->preferredHeight();  // the first layout fills each text's cache
  h.Tap(onFirst);
  {
    testsupport::AllocationScope scope;
    h.RunFrames(30);
    for (Text* t : texts) t->preferredHeight();
    EXPECT_EQ(scope.Count(), 0u);
  }
  EXPECT_EQ(clicks, 4);
  EXPECT_GT(probe->over, 30);
}

}  // namespace
}  // namespace engine
