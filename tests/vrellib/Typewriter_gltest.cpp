// A centred line typed out keeps its place: on every frame its first line starts where the
// finished text's does, and it has the finished text's number of lines. Read back from the
// 180x320 test screen (0.25 px per canvas unit).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestScene.h"
#include "support/GlTestContext.h"
#include "vrellib/TW_Regular.h"

namespace engine {
namespace {

class TypedLine : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (HasFatalFailure()) return;
    harness = std::make_unique<Harness>(GlTestContext::kWidth, GlTestContext::kHeight);
    const char* assets = std::getenv("ORBIT_ASSETS");
    ASSERT_TRUE(RenderSystem::Get().Attach(window_, assets ? assets : "assets"));
    canvas = MakeCanvas(harness->engine());
  }
  void TearDown() override {
    harness.reset();
    GlTest::TearDown();
  }
  Image Frame() {
    Image shot;
    RenderSystem::Get().RequestCapture([&shot](const Image& img) { shot = img; });
    harness->Step();
    return shot;
  }
  // The leftmost inked column of the rect's upper half (its first of two lines), or -1.
  static int FirstLineLeftEdge(const Image& frame) {
    for (int x = 0; x < frame.width; ++x)
      for (int y = kMiddleRow; y < kTopRow; ++y)
        if (At(frame, x, y)[0] > 100) return x;
    return -1;
  }
  // The 640 x 200 rect in the middle of the canvas: pixel rows 135..185.
  static constexpr int kMiddleRow = 160;
  static constexpr int kTopRow = 186;
  std::unique_ptr<Harness> harness;
  Canvas* canvas = nullptr;
};

TEST_F(TypedLine, KeepsItsLeftEdgeAndItsLinesOnEveryFrame) {
  const char* const cases[] = {
      "Typed in the middle, it keeps its place.",
      "\xE4\xB8\x80\xE4\xB8\xAA\xE5\xAD\x97\xE4\xB8\x80\xE4\xB8\xAA\xE5\xAD\x97\xE5\x9C\xB0\xE5\x87\xBA\xE7\x8E\xB0"
       "\xE5\x9C\xA8\xE5\xB1\x8F\xE5\xB9\x95\xE4\xB8\xAD\xE9\x97\xB4",  // 一个字一个字地出现在屏幕中间
  };
  for (const std::string typed : cases) {
    SCOPED_TRACE(typed);
    GameObject* go = MakeRect(harness->engine(), canvas->gameObject(), "typed", {.size = {640, 200}})->gameObject();
    go->SetActive(false);
    auto* text = go->AddComponent<Text>();
    text->text = typed;
    text->fontSize = 60;
    text->alignment = TextAnchor::MiddleCenter;
    auto* tw = go->AddComponent<vrel::TW_Regular>();
    tw->pointer = 2;

    go->SetActive(true);
    std::vector<int> edges, lines;
    for (int frame = 0; frame < 200 && text->text != typed; ++frame) {
      Image shot = Frame();
      ASSERT_FALSE(shot.Empty());
      edges.push_back(FirstLineLeftEdge(shot));
      lines.push_back(text->lineCount());
    }
    ASSERT_EQ(text->text, typed) << "typed to its end";
    const int finalEdge = FirstLineLeftEdge(Frame());
    const int finalLines = text->lineCount();
    EXPECT_EQ(finalLines, 2);
    EXPECT_GT(finalEdge, 3) << "centred, not clipped";
    ASSERT_GT(edges.size(), 20u);
    for (size_t i = 0; i < edges.size(); ++i) {
      if (edges[i] >= 0) EXPECT_NEAR(edges[i], finalEdge, 1) << "frame " << i << " of typing";
      EXPECT_EQ(lines[i], finalLines) << "frame " << i << " of typing";
    }
    harness->engine().Destroy(go);
    harness->Step();
  }
}

}  // namespace
}  // namespace engine
