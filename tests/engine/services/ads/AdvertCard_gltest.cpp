/*
 * Draws a house advert through the real renderer and compares the captured pixels with the poster
 * file. The fixture puts a plain red camera picture under the advert, so red on screen means the
 * game is visible and poster colours mean the card covers it. Each test loads an interstitial,
 * waits out the fill delay, shows it, waits out the countdown and taps the close button, stepping
 * the engine by hand between checks. The second test also asks the texture store which posters it
 * holds, so it depends on the order in which the cards come up.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Assets.h"
#include "engine/render/Camera.h"
#include "engine/app/Harness.h"
#include "engine/core/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/ads/AdRequest.h"
#include "engine/services/ads/HouseAdverts.h"
#include "engine/services/ads/InterstitialAd.h"
#include "engine/gfx/internal/TextureStore.h"
#include "support/GlTestContext.h"

using namespace engine;

namespace {

// The poster as decoded from its file, to compare the screen against.
struct Poster {
  // Owns the surface and frees it through SDL. It starts out null, so a test has to fill it before
  // calling Texel.
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface{nullptr, SDL_FreeSurface};
  // Reads four bytes per pixel in R, G, B, A order, which holds only for a surface converted to
  // RGBA32. Rows are stepped by pitch and not by 4 * width, because SDL may pad them. The
  // coordinates have to lie inside the surface.
  std::array<uint8_t, 4> Texel(int x, int yFromTop) const {
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(yFromTop) * surface->pitch;
    return {row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
  }
};

class AdvertCardGlTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // A fatal failure in SetUp makes gtest skip the test body, so no test draws without a
    // renderer.
    ASSERT_TRUE(RenderSystem::Get().Attach(window_, Assets::Root()));
    auto* cam = h.engine().CreateGameObject("cam");
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<Camera>();
    camera->backgroundColor = Color::Red();  // the game picture under the advert
    AdsConfig c;
    c.fillDelaySeconds = 0.1f;
    c.interstitialCountdownSeconds = 1;
    c.mode = AdsMode::AlwaysFill;
    c.cards = {"ads/card_1.png"};
    h.engine().GetSystem<HouseAdverts>().Configure(c);
  }
  // Asks for the capture first and then steps, so the picture is of the frame that this step
  // draws. The callback writes to a local by reference, so it has to run within that Step.
  Image Frame() {
    Image shot;
    RenderSystem::Get().RequestCapture([&](const Image& img) { shot = img; });
    h.Step();
    return shot;
  }
  // Sized like the GL context, so a point taken from CloseButtonRect can index the captured
  // picture directly.
  Harness h{GlTestContext::kWidth, GlTestContext::kHeight};
  Camera* camera = nullptr;
};

TEST_F(AdvertCardGlTest, CardDrawsThePosterOverTheGameThenTheCloseButton) {
  Poster poster;
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> raw(IMG_Load(Assets::PathOf("ads/card_1.png").c_str()),
                                                              SDL_FreeSurface);
  ASSERT_TRUE(raw);
  // The file may decode to another pixel layout; Texel needs exactly this one.
  poster.surface.reset(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
  ASSERT_TRUE(poster.surface);
  // Fatal, because the factor of 4 is built into the sampling below: 4 * 180 = 720 texels across.
  ASSERT_EQ(poster.surface->w, 4 * GlTestContext::kWidth) << "the card fills the 180x320 screen at a quarter";

  InterstitialAd ad("unit-1");
  ad.LoadAd(AdRequest::Builder().Build());
  h.RunSeconds(0.1f);
  ASSERT_TRUE(ad.IsLoaded());
  Image before = Frame();
  EXPECT_TRUE(ColorNear(At(before, 90, 160), {255, 0, 0, 255}));

  ad.Show();
  Image shown = Frame();
  // Screen pixel (x, y) samples the poster between texels 4x+1 and 4x+2 on each axis.
  auto expected = [&](int x, int yFromBottom) {
    // Texel rows count from the top and screen rows from the bottom, hence the flip. For pixel
    // (90, 160) and a poster 1280 high, tx = 361 and ty = 1279 - 642 = 637, so the block covers
    // columns 361 and 362 and rows 637 and 638. The pixel centre falls on the corner they share,
    // so linear filtering weighs the four equally and a plain average is the expected colour.
    int tx = 4 * x + 1, ty = poster.surface->h - 1 - (4 * yFromBottom + 2);
    int sum[3] = {0, 0, 0};
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx)
        for (int c = 0; c < 3; ++c) sum[c] += poster.Texel(tx + dx, ty + dy)[c];
    return std::array<uint8_t, 4>{uint8_t(sum[0] / 4), uint8_t(sum[1] / 4), uint8_t(sum[2] / 4), 255};
  };
  for (auto [x, y] : {std::pair{90, 160}, std::pair{20, 300}, std::pair{60, 42}, std::pair{150, 20}, std::pair{30, 100}})
    EXPECT_TRUE(ColorNear(At(shown, x, y), expected(x, y), 8)) << x << "," << y;

  Rect close = h.engine().GetSystem<HouseAdverts>().CloseButtonRect();
  int cx = int(close.x + close.width / 2), cy = int(close.y + close.height / 2);
  // In a check that must not match, the wider tolerance is the stricter one: the poster here has
  // to be well away from white, or the glyph found later would prove nothing.
  EXPECT_FALSE(ColorNear(At(shown, cx, cy), {255, 255, 255, 255}, 40)) << "no close button during the countdown";
  h.RunSeconds(1);
  Image later = Frame();
  EXPECT_TRUE(ColorNear(At(later, cx, cy), {255, 255, 255, 255}, 12)) << "the close glyph";

  Input::InjectTap({float(cx), float(cy)});
  // The two frames thrown away let the tap play out; the third is the one compared.
  Frame();
  Frame();
  Image after = Frame();
  EXPECT_FALSE(h.engine().GetSystem<HouseAdverts>().IsShowing());
  EXPECT_TRUE(ColorNear(At(after, 90, 160), {255, 0, 0, 255})) << "the game shows again";
}

TEST_F(AdvertCardGlTest, OnlyThePosterOnScreenOrTheNextIsHeldAndTheNextComesOffTheFrame) {
  AdsConfig c = h.engine().GetSystem<HouseAdverts>().config();
  c.cards = {"ads/card_1.png", "ads/card_2.png"};
  h.engine().GetSystem<HouseAdverts>().Configure(c);
  TextureStore& store = *RenderSystem::Get().textures();
  const std::string first = Assets::PathOf("ads/card_1.png"), second = Assets::PathOf("ads/card_2.png");
  // Runs one whole advert. Each wait goes slightly past its timer: 0.2 s against a fill delay of
  // 0.1 s, and 1.1 s against a countdown of 1 s.
  auto showAndClose = [&](const std::string& expected) {
    InterstitialAd ad("unit-1");
    ad.LoadAd(AdRequest::Builder().Build());
    h.RunSeconds(0.2f);
    ad.Show();
    Image shown = Frame();
    EXPECT_EQ(Assets::PathOf(h.engine().GetSystem<HouseAdverts>().CardImage()), expected);
    EXPECT_FALSE(ColorNear(At(shown, 90, 160), {255, 0, 0, 255})) << "the poster covers the game";
    h.RunSeconds(1.1f);
    Rect close = h.engine().GetSystem<HouseAdverts>().CloseButtonRect();
    Input::InjectTap({close.x + close.width / 2, close.y + close.height / 2});
    Frame();
    Frame();
    EXPECT_FALSE(h.engine().GetSystem<HouseAdverts>().IsShowing());
  };
  showAndClose(first);
  EXPECT_FALSE(store.Has(first)) << "let go once closed";
  // Taken after the first advert, so whatever that one loaded on a frame is left out of the
  // comparison.
  const size_t loads = store.LoadsOnFrame();
  // Decoding ahead takes real time while Step advances the engine's own, hence the short sleep.
  // The loop ends as soon as the poster is in and gives up after 300 rounds.
  for (int i = 0; i < 300 && !store.Has(second); ++i) {
    h.Step();
    SDL_Delay(2);
  }
  EXPECT_TRUE(store.Has(second)) << "the next poster decoded ahead";
  showAndClose(second);
  EXPECT_EQ(store.LoadsOnFrame(), loads) << "the second advert loaded nothing on a frame";
  EXPECT_FALSE(store.Has(second));
  // The decode may or may not have finished by now, so either state counts.
  EXPECT_TRUE(store.Has(first) || store.Pending(first)) << "the first again is next";
}

}  // namespace
