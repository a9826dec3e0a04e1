/*
 * Steps a background changer through a built main scene and reads the front and back sprites it
 * paints. The fixture loads the scene before each test, and loading again replaces the shared
 * scene objects and controller pointer. Tests that wait for a change step one frame at a time and
 * compare the front picture before and after the step.
 */
#include "play/BgController.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/render/Assets.h"
#include "engine/tween/Ease.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "play/PlayFixture.h"
#include "scenes/MainScene.h"
#include "screens/UIController.h"
#include "vrellib/TextureCache.h"

using orbit::BgController;
using orbit::MainScene;

namespace {

class BgControllerTest : public playtest::PlayTest {
 protected:
  void SetUp() override { Load(); }
  void Load() {
    // The builder lambda runs on each load and sets a fixed seed before any frame is stepped, so
    // the picks repeat from run to run.
    h.engine().RegisterScene(MainScene::kName, [this](engine::Engine& e) {
      scene = MainScene::BuildGame(e);
      scene.backgrounds->seed = 3;
    });
    h.LoadScene(MainScene::kName);
    bg = scene.backgrounds;
  }
  engine::SpriteRenderer& Front() const { return *bg->bg_front.Get(); }
  engine::SpriteRenderer& Back() const { return *bg->bg_back.Get(); }
  // Frames until just after the next change began.
  void RunToNextChange() {
    int before = changes;
    // Gives up after 400 frames without reporting it, so callers check the result themselves.
    for (int i = 0; i < 400 && changes == before; ++i) Frame();
  }
  void Frame() {
    float alpha = Front().color.a;
    h.Step(kDt);
    // A change resets the front to clear, so a falling alpha marks it even when the same image is
    // picked twice. The first change starts from alpha 0 and cannot fall; there the choice moving
    // from -1 to an index gives it away.
    if (Front().color.a < alpha || (alpha == 0 && bg->lastChoice() != last)) ++changes;
    last = bg->lastChoice();
  }

  orbit::MainSceneObjects scene;
  BgController* bg = nullptr;
  int changes = 0;
  int last = -1;
};

TEST_F(BgControllerTest, TheFourImagesAreLoadedByKey) {
  h.RunFrames(10, kDt);
  for (int k = 0; k < BgController::kImageCount; ++k) {
    EXPECT_EQ(bg->all_bgs[static_cast<size_t>(k)].name, "bg_" + std::to_string(k + 1)) << k;
    EXPECT_EQ(bg->all_bgs[static_cast<size_t>(k)].rect.width, 720) << k;
  }
  EXPECT_TRUE(vrel::TextureCache::GetInstance()->IsContains("bg/bg_3.png"));
}

TEST_F(BgControllerTest, ACachedImageIsTakenFromTheCache) {
  engine::Sprite cached = engine::Assets::LoadSprite("sprites/white.png");
  // The entry must be in place before the second Load, because images are looked up while the
  // scene starts. Key bg_2 belongs to index 1.
  ASSERT_TRUE(vrel::TextureCache::GetInstance()->AddSprite("bg/bg_2.png", cached));
  Load();
  EXPECT_EQ(bg->all_bgs[1].name, "white");  // at once, at the first frame
}

TEST_F(BgControllerTest, EveryTwoSecondsARandomImageFadesInAndThenMovesBehind) {
  // Nothing for the first two seconds.
  h.RunFrames(110, kDt);
  EXPECT_EQ(Front().color.a, 0);
  EXPECT_EQ(bg->lastChoice(), -1);
  RunToNextChange();
  int first = bg->lastChoice();
  ASSERT_GE(first, 0);
  EXPECT_EQ(Front().sprite.name, bg->all_bgs[static_cast<size_t>(first)].name);
  // Half-way through the fade, eased as a tween's default.
  h.RunFrames(59, kDt);
  // OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, well clear of the 0.5 a linear fade would show.
  EXPECT_NEAR(Front().color.a, engine::ApplyEase(engine::Ease::OutQuad, 0.5f), 0.03f);
  RunToNextChange();
  // The shown image went behind; a new one starts from clear in front.
  EXPECT_EQ(Back().sprite.name, bg->all_bgs[static_cast<size_t>(first)].name);
  EXPECT_LT(Front().color.a, 0.05f);

  // Over many changes every image comes, and sometimes the same one twice running.
  std::set<int> seen;
  bool repeated = false;
  for (int i = 0; i < 40; ++i) {
    int before = bg->lastChoice();
    RunToNextChange();
    seen.insert(bg->lastChoice());
    repeated = repeated || bg->lastChoice() == before;
  }
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_TRUE(repeated);
}

TEST_F(BgControllerTest, DisablingStopsTheChangesAndEnablingStartsThemAfresh) {
  RunToNextChange();
  h.RunFrames(30, kDt);
  bg->SetEnabled(false);
  float held = Front().color.a;
  int choice = bg->lastChoice();
  h.RunSeconds(5, kDt);
  EXPECT_EQ(Front().color.a, held);
  EXPECT_EQ(bg->lastChoice(), choice);
  bg->SetEnabled(true);
  EXPECT_EQ(Front().color.a, 0);
  // 1.9 s stays short of the two-second wait and the next 0.2 s crosses it. Alpha is checked after
  // that, since the new choice may equal the old one.
  h.RunSeconds(1.9f, kDt);
  EXPECT_EQ(bg->lastChoice(), choice);
  h.RunSeconds(0.2f, kDt);
  EXPECT_GT(Front().color.a, 0);
}

// The play button puts both pictures back where they start.
TEST_F(BgControllerTest, ThePlayButtonPutsBothPicturesBack) {
  h.RunFrames(10, kDt);
  orbit::UIController* ui = orbit::UIController::Instance();
  ASSERT_NE(ui, nullptr);
  Front().transform().SetLocalPosition({1, 2, 0});
  Back().transform().SetLocalPosition({-1, 3, 0});
  ui->PlayButtonPressed();
  EXPECT_EQ(Front().transform().localPosition(), (engine::Vector3{0, 0, 0}));
  EXPECT_EQ(Back().transform().localPosition(), (engine::Vector3{0, 0, 0}));
}

}  // namespace
