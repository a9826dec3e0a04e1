// The HUD's score and tap-to-begin prompt drawn over the lightest pictures the field can
// show: the pencil sketch's white page, and a white shape right under the texts. Each must
// still put plenty of ink on the screen that stands out from what is behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/render/Assets.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SortingLayers.h"
#include "engine/ui/Text.h"
#include "scenes/ShapedScene.h"
#include "screens/EffectController.h"
#include "support/GlTestContext.h"

namespace {

using Effect = orbit::EffectController::EffectType;

// Pixels of the text's box where the picture with the text differs clearly from the one
// without it.
int Ink(const engine::Image& with, const engine::Image& without, engine::Rect box) {
  int n = 0;
  for (int y = std::max(0, int(box.y)); y < std::min(with.height, int(box.y + box.height)); ++y)
    for (int x = std::max(0, int(box.x)); x < std::min(with.width, int(box.x + box.width)); ++x) {
      auto a = engine::GlTest::At(with, x, y), b = engine::GlTest::At(without, x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 240) ++n;
    }
  return n;
}

TEST(HudReadable, TheScoreAndThePromptStandOutOverTheLightestPictures) {
  struct Case {
    const char* what;
    Effect effect;
    bool whiteUnder;
  };
  const Case cases[] = {
      {"pencil sketch", Effect::Pencle, false},
      {"white shape", Effect::Normal, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scenetest::ShapedScene run{{450, 800}};
    ASSERT_TRUE(run.Ready());
    orbit::EffectController* fx = orbit::EffectController::Instance();
    ASSERT_NE(fx, nullptr);
    fx->ChangeEffect(c.effect);
    if (c.whiteUnder) {
      // A white square over the whole view, in front of the field.
      engine::GameObject* sheet = run.h.engine().CreateGameObject("WhiteSheet");
      engine::Vector3 at = engine::Camera::main()->transform().position();
      sheet->transform().SetPosition({at.x, at.y, 0});
      sheet->transform().SetLocalScale({40, 40, 1});
      auto* sr = sheet->AddComponent<engine::SpriteRenderer>();
      sr->sprite = engine::Assets::LoadSprite("sprites/white.png", {0.5f, 0.5f}, 4);
      sr->sortingLayer = engine::SortingLayers::ValueOf("Effects");
      sr->sortingOrder = 100;
    }
    run.h.RunFrames(5);
    engine::Text* score = run.ui->hud_score->GetComponent<engine::Text>();
    engine::Text* prompt = run.ui->tapToBeginText->transform().Find("label")->gameObject()->GetComponent<engine::Text>();
    score->text = "88";
    for (engine::Text* text : {score, prompt}) {
      SCOPED_TRACE(text->text);
      engine::Image with = run.Frame();
      run.Keep(with, std::string("hud_") + (c.whiteUnder ? "white" : "pencil"));
      text->gameObject()->SetActive(false);
      engine::Image without = run.Frame();
      text->gameObject()->SetActive(true);
      ASSERT_FALSE(with.Empty());
      // The texts are white, so over a white page only their outline can show.
      engine::Rect box = text->rectTransform()->ScreenRect();
      const int ink = Ink(with, without, box);
      EXPECT_GT(ink, 150) << "pixels of ink in a box of " << box.width << "x" << box.height;
    }
  }
}

}  // namespace
