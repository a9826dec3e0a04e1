// The revive panel's layout: the parts the offer looks up, built hidden, and buttons that
// take their own taps and stay clear of an advert's close button on every screen shape.
#include <gtest/gtest.h>

#include "engine/render/Assets.h"
#include "engine/app/Harness.h"
#include "engine/services/ads/HouseAdverts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/PlayFixture.h"
#include "scenes/ReviveOfferPanel.h"

using engine::GameObject;
using engine::Rect;
using engine::Vector2;
using orbit::ReviveOfferPanel;

namespace {

// A bare canvas of the given size with just the revive panel on it, no game scene and no GL
// window. The harness is set in the initialiser list because the body creates every object through
// its engine.
struct Panel {
  Panel(int width, int height) : h(width, height) {
    // The asset root is set before Build so that whatever the panel loads is looked for in the
    // test assets.
    engine::Assets::SetRoot(playtest::AssetsDir());
    canvas = h.engine().CreateGameObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    root = ReviveOfferPanel::Build(h.engine(), canvas);
  }
  // Gives null when the path does not exist, which lets the tests report a missing part as a
  // failed check.
  template <class T>
  T* At(const char* path) const {
    engine::Transform* t = root->transform().Find(path);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
  }
  // Unlike At, this needs the path to exist, because the result is used straight away.
  Rect ScreenRect(const char* path) const { return At<engine::RectTransform>(path)->ScreenRect(); }

  engine::Harness h;
  GameObject* canvas = nullptr;
  GameObject* root = nullptr;
};

// Strict comparisons, so rectangles that merely share an edge do not overlap: one spanning x 0 to
// 10 and one starting at 10 give 10 < 10, which is false.
bool Overlap(Rect a, Rect b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

Vector2 Centre(Rect r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

TEST(ReviveOfferPanel, HoldsWhatTheOfferLooksUpAndIsBuiltHidden) {
  Panel p{720, 1280};
  EXPECT_EQ(p.root->name(), ReviveOfferPanel::kName);
  EXPECT_EQ(p.root->transform().parent()->gameObject(), p.canvas);
  EXPECT_FALSE(p.root->activeSelf());
  EXPECT_NE(p.At<engine::Button>("contain/btn"), nullptr);
  EXPECT_NE(p.At<engine::Button>("contain/btn_close"), nullptr);
  ASSERT_NE(p.At<engine::Text>("contain/Time"), nullptr);
  // The label already reads 5 before any countdown has run.
  EXPECT_EQ(p.At<engine::Text>("contain/Time")->text, "5");
}

TEST(ReviveOfferPanel, EachButtonTakesItsOwnTapAndNoneLiesUnderAnAdvertsClose) {
  struct Screen {
    int width, height;
  };
  // The widths run from under half the height (1080 by 2340) to three quarters of it (1536 by 2048
  // and 480 by 640). The last two share a shape but not a size, so scaling is tested apart from
  // proportions.
  for (Screen s : {Screen{720, 1280}, Screen{1080, 2340}, Screen{1536, 2048}, Screen{480, 640}}) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    Panel p{s.width, s.height};
    // Build leaves the panel hidden, so it is switched on and given a frame before positions are
    // read and taps sent.
    p.root->SetActive(true);
    p.h.Step();
    Rect advertClose = p.h.engine().GetSystem<engine::HouseAdverts>().CloseButtonRect();
    // Counters belong to this one shape. The listeners hold them by reference, and they outlive
    // the panel's last tap because all are used within the same pass of the loop.
    int watch = 0, close = 0;
    p.At<engine::Button>("contain/btn")->onClick.AddListener([&] { ++watch; });
    p.At<engine::Button>("contain/btn_close")->onClick.AddListener([&] { ++close; });
    for (const char* path : {"contain/btn", "contain/btn_close"}) {
      Rect r = p.ScreenRect(path);
      EXPECT_FALSE(Overlap(r, advertClose)) << path;
      EXPECT_GE(r.x, 0) << path << " on screen";
      EXPECT_LE(r.x + r.width, float(s.width)) << path << " on screen";
      EXPECT_LE(r.y + r.height, float(s.height)) << path << " on screen";
    }
    // Taps on the icon and label of the watch button press it too.
    p.h.Tap(Centre(p.ScreenRect("contain/btn/Icon")));
    // Frames pass between taps so that each press is handled on its own before the next one
    // starts.
    p.h.RunFrames(2);
    p.h.Tap(Centre(p.ScreenRect("contain/btn/Label")));
    p.h.RunFrames(2);
    // Exactly two, one for the icon and one for the label: a child that swallowed its tap would
    // give fewer, and a tap counted twice would give more.
    EXPECT_EQ(watch, 2);
    EXPECT_EQ(close, 0);
    p.h.Tap(Centre(p.ScreenRect("contain/btn_close")));
    p.h.RunFrames(2);
    EXPECT_EQ(close, 1);
    EXPECT_EQ(watch, 2);
    // The advert's close, were the panel under a card, presses neither.
    p.h.Tap(Centre(advertClose));
    p.h.RunFrames(2);
    // Two watch presses and one close make 3, so a tap that reached either button here would raise
    // the sum.
    EXPECT_EQ(watch + close, 3);
  }
}

}  // namespace
