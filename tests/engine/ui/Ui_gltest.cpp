// The UI as the render system draws it, read back from the 180x320 test screen (a quarter
// of the 720x1280 reference: 0.25 px per canvas unit).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/gfx/RenderTarget.h"
#include "engine/gfx/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dialogs.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestScene.h"
#include "support/GlTestContext.h"

namespace engine {
namespace {

using Rgb = std::array<int, 3>;

::testing::AssertionResult RgbNear(const std::array<uint8_t, 4>& got, Rgb want, int tolerance = 4) {
  // Alpha is ignored, and a difference equal to the tolerance still passes.
  for (int c = 0; c < 3; ++c)
    if (std::abs(int(got[c]) - want[c]) > tolerance)
      return ::testing::AssertionFailure() << "got (" << int(got[0]) << "," << int(got[1]) << "," << int(got[2])
                                           << ") want (" << want[0] << "," << want[1] << "," << want[2] << ")";
  return ::testing::AssertionSuccess();
}

// Turns the whole camera picture black: whatever survives it was drawn after the passes.
class BlackOut : public Component {
  ENGINE_COMPONENT(BlackOut)
 public:
  // Opts the component into the image pass.
  bool WantsRenderImage() const override { return true; }
  // The source is never read, so nothing of the camera picture can reach the destination.
  void OnRenderImage(RenderTarget* source, RenderTarget* destination) override {
    destination->Bind();
    destination->Clear(Color::Black());
  }
};

class UiDrawTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // A fatal failure in the base set-up returns only from that function, so it has to be checked
    // here before a window is used.
    if (HasFatalFailure()) return;
    harness = std::make_unique<Harness>(GlTestContext::kWidth, GlTestContext::kHeight);
    // The environment variable overrides the asset folder, which otherwise is relative to the
    // working directory.
    const char* assets = std::getenv("ORBIT_ASSETS");
    ASSERT_TRUE(RenderSystem::Get().Attach(window_, assets ? assets : "assets"));
    canvas = MakeCanvas(e());
  }
  void TearDown() override {
    // The engine and its objects go first, while the base class still has its context up.
    harness.reset();
    GlTest::TearDown();
  }
  // A function rather than a reference member, because the harness does not exist until SetUp has
  // run.
  Engine& e() { return harness->engine(); }
  // One frame, read back before it is presented.
  Image Frame() {
    Image shot;
    // The request must come before the step that draws the frame. The callback writes to a local
    // by reference, so it has to run within that step; if it never does, the returned image is
    // empty.
    RenderSystem::Get().RequestCapture([&shot](const Image& img) { shot = img; });
    harness->Step();
    return shot;
  }
  std::unique_ptr<Harness> harness;
  Canvas* canvas = nullptr;
};

// A bottom-left anchored rect: canvas units (80,160)+(200,400) are pixels (20,40)-(70,140).
const RectDef kBox{.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .position = {80, 160}, .size = {200, 400}};

TEST_F(UiDrawTest, ImageDrawsItsColourWhereItsRectIsAndNowhereElse) {
  UiImage* image = MakeImage(e(), canvas->gameObject(), "red", kBox, Color::Red());
  Image frame = Frame();
  ASSERT_FALSE(frame.Empty());
  // The probes sit two pixels inside opposite corners, clear of any blending on the edges.
  EXPECT_TRUE(RgbNear(At(frame, 22, 42), {255, 0, 0}));
  EXPECT_TRUE(RgbNear(At(frame, 68, 138), {255, 0, 0}));
  // One probe three pixels beyond each side: left, right, below and above.
  for (auto [x, y] : {std::pair{17, 90}, {73, 90}, {45, 37}, {45, 143}})
    EXPECT_TRUE(RgbNear(At(frame, x, y), {0, 0, 0})) << x << "," << y;

  // A half-faded group halves it; a colour alpha multiplies in too.
  image->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  // Half of 255 rounds to 128. With the colour's own alpha of 0.5 below, the two factors multiply
  // to a quarter, about 64.
  EXPECT_TRUE(RgbNear(At(Frame(), 45, 90), {128, 0, 0}));
  image->color.a = 0.5f;
  EXPECT_TRUE(RgbNear(At(Frame(), 45, 90), {64, 0, 0}));
}

TEST_F(UiDrawTest, UiIsDrawnAfterTheCameraImagePasses) {
  GameObject* cam = e().CreateGameObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->backgroundColor = Color::Hex(0x3366CC);
  // The pixel (5, 5) lies outside the box, so it shows the camera's picture both before and after
  // the pass is added.
  EXPECT_TRUE(RgbNear(At(Frame(), 5, 5), {0x33, 0x66, 0xCC})) << "the world shows without the pass";
  cam->AddComponent<BlackOut>();
  MakeImage(e(), canvas->gameObject(), "green", kBox, Color{0, 1, 0, 1});
  Image frame = Frame();
  EXPECT_TRUE(RgbNear(At(frame, 5, 5), {0, 0, 0})) << "the pass blacked out the world";
  EXPECT_TRUE(RgbNear(At(frame, 45, 90), {0, 255, 0})) << "the UI survives it";
}

TEST_F(UiDrawTest, ChineseTextPutsPixelsInsideItsRect) {
  auto* text = MakeRect(e(), canvas->gameObject(), "title", {.size = {600, 200}})->gameObject()->AddComponent<Text>();
  text->text = "\xE8\xBD\xA8\xE9\x81\x93\xE8\xB7\xB3";  // 轨道跳
  text->fontSize = 120;
  text->alignment = TextAnchor::MiddleCenter;
  // Capturing starts just before the frame, so anything logged while the text is laid out and
  // drawn fails the test.
  LogCapture log;
  Image frame = Frame();
  EXPECT_EQ(log.Count(), 0) << log.Text();
  int inside = 0, outside = 0;
  // The rect is pixels 15..165 x 135..185.
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      // Counts only pixels at least half bright, which leaves out the faint edges of the glyphs.
      if (At(frame, x, y)[0] < 128) continue;
      bool in = x >= 15 && x < 165 && y >= 135 && y < 185;
      (in ? inside : outside)++;
    }
  EXPECT_GT(inside, 150) << "three 30-pixel glyphs";
  EXPECT_EQ(outside, 0);
}

TEST_F(UiDrawTest, SlicedImageKeepsItsBordersAndFilledImageShowsItsPart) {
  // A 30x30 sprite: red 10-pixel corners, green edges, blue centre.
  std::vector<uint8_t> rgba(30 * 30 * 4);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      // Counts in how many directions the pixel lies in a border: (5, 5) gives 2 for a corner,
      // (15, 5) gives 1 for an edge and (15, 15) gives 0 for the centre.
      int edges = (x < 10 || x >= 20) + (y < 10 || y >= 20);
      uint8_t* p = &rgba[size_t(y * 30 + x) * 4];
      p[0] = edges == 2 ? 255 : 0;
      p[1] = edges == 1 ? 255 : 0;
      p[2] = edges == 0 ? 255 : 0;
      p[3] = 255;
    }
  // Nearest filtering keeps the three colours from bleeding into each other where the slices meet.
  Sprite sprite = Sprite::FromTexture(Texture::FromPixels(rgba.data(), 30, 30, "slices", Texture::Filter::Nearest));
  // From here on rect values are screen pixels, so they can be compared with the probes directly.
  canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;  // one pixel a unit
  UiImage* sliced = MakeImage(e(), canvas->gameObject(), "sliced",
                              {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .position = {10, 200},
                               .size = {160, 100}});
  sliced->sprite = sprite;
  sliced->type = UiImage::Type::Sliced;
  sliced->border = {10, 10, 10, 10};
  // This image has no sprite, so its covered part is plain white.
  UiImage* filled = MakeImage(e(), canvas->gameObject(), "filled",
                              {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .position = {40, 40},
                               .size = {100, 100}});
  filled->type = UiImage::Type::Filled;

  // A 2:1 sprite kept in shape inside a square, at a pivot a quarter up: the spare half of
  // the height goes a quarter below and three quarters above.
  std::vector<uint8_t> wide(20 * 10 * 4, 255);
  // The pivot is 10 pixels above the bottom edge, which puts that edge at 75. The picture is
  // 40x20, leaving 20 spare: 5 go below it and 15 above.
  UiImage* kept = MakeImage(e(), canvas->gameObject(), "kept",
                            {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0.25f}, .position = {140, 85},
                             .size = {40, 40}});
  kept->sprite = Sprite::FromTexture(Texture::FromPixels(wide.data(), 20, 10, "wide"));
  kept->preserveAspect = true;

  Image frame = Frame();
  const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255}, black{0, 0, 0};
  // The square spans y 75..115; the picture y 80..100.
  for (auto [y, want] : {std::pair{78, black}, {82, white}, {98, white}, {102, black}})
    EXPECT_TRUE(RgbNear(At(frame, 160, y), want)) << "aspect kept, at y " << y;
  // The point (30, 250) tells slicing from plain stretching: a stretched 10-pixel border would be
  // about 53 wide and still green there, while a sliced one ends at x 20.
  for (auto [x, y, want] : {std::tuple{15, 205, red}, {165, 295, red}, {90, 205, green}, {15, 250, green},
                            {90, 250, blue}, {30, 250, blue}})
    EXPECT_TRUE(RgbNear(At(frame, x, y), want)) << "sliced at " << x << "," << y;

  struct FillCase {
    const char* name;
    UiFillMethod method;
    int origin;
    float amount;
    bool clockwise;
    // Probes in the image's own 0..1 space and whether each is covered.
    std::vector<std::tuple<float, float, bool>> probes;
  };
  // The origin's meaning depends on the method: 1 is the top for a vertical fill but the right for
  // a radial one. Five eighths is 225 degrees: clockwise from the bottom it passes left and top
  // and stops on the top-right diagonal. So (0.6, 0.95), just past the top, is covered and (0.95,
  // 0.6), beyond the diagonal, is not.
  const FillCase cases[] = {
      {"left half", UiFillMethod::Horizontal, 0, 0.5f, true, {{0.25f, 0.5f, true}, {0.75f, 0.5f, false}}},
      {"top third", UiFillMethod::Vertical, 1, 0.33f, true, {{0.5f, 0.9f, true}, {0.5f, 0.5f, false}}},
      {"quarter clockwise from the top", UiFillMethod::Radial360, 2, 0.25f, true,
       {{0.75f, 0.75f, true}, {0.25f, 0.75f, false}, {0.75f, 0.25f, false}, {0.25f, 0.25f, false}}},
      {"five eighths clockwise from the bottom", UiFillMethod::Radial360, 0, 0.625f, true,
       {{0.25f, 0.25f, true}, {0.25f, 0.75f, true}, {0.6f, 0.95f, true}, {0.95f, 0.6f, false},
        {0.75f, 0.25f, false}}},
      {"an eighth anticlockwise from the right", UiFillMethod::Radial360, 1, 0.125f, false,
       {{0.95f, 0.6f, true}, {0.6f, 0.95f, false}, {0.75f, 0.25f, false}}},
      {"none", UiFillMethod::Radial360, 0, 0, true, {{0.5f, 0.5f, false}, {0.25f, 0.25f, false}}},
  };
  // One image is reused for all cases, so each frame also has to pick up the fields changed since
  // the last.
  for (const FillCase& c : cases) {
    filled->fillMethod = c.method;
    filled->fillOrigin = c.origin;
    filled->fillAmount = c.amount;
    filled->fillClockwise = c.clockwise;
    frame = Frame();
    for (auto [u, v, covered] : c.probes) {
      // The image starts at (40, 40) and is 100 pixels square, so (0.25, 0.75) becomes pixel (65,
      // 115).
      int x = 40 + int(u * 100), y = 40 + int(v * 100);
      EXPECT_TRUE(RgbNear(At(frame, x, y), covered ? white : black)) << c.name << " at " << u << "," << v;
    }
  }
}

TEST_F(UiDrawTest, GraphicsBatchByTextureYetWhatOverlapsKeepsTheTreeOrder) {
  // A frame with an empty canvas gives the baseline, so only calls added by the UI are counted
  // below.
  harness->Step();
  const int emptyCalls = RenderSystem::Get().lastDrawCalls;
  // Ten rows of a solid box and a label: two runs, not twenty.
  for (int row = 0; row < 10; ++row) {
    // Rows are 120 units apart and boxes 100 high, so no row overlaps another and reordering
    // across rows cannot change the picture.
    GameObject* box = MakeImage(e(), canvas->gameObject(), "box", {.position = {0, 540.f - 120.f * float(row)},
                                                                   .size = {600, 100}}, Color::Hex(0x223344))
                          ->gameObject();
    auto* label = MakeRect(e(), box, "label", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {}})
                      ->gameObject()->AddComponent<Text>();
    label->text = "Row " + std::to_string(row);
    label->fontSize = 60;
  }
  Frame();
  // One call for the solid boxes and one for the labels.
  EXPECT_LE(RenderSystem::Get().lastDrawCalls - emptyCalls, 2);

  // Red box, white text on it, then a blue box over the text's right half: batching the two
  // boxes together would put the text on top of the blue.
  canvas->gameObject()->SetActive(false);
  Canvas* order = MakeCanvas(e(), 0, "order");
  MakeImage(e(), order->gameObject(), "red", {.size = {720, 300}}, Color::Red());
  auto* text = MakeRect(e(), order->gameObject(), "text", {.size = {720, 300}})->gameObject()->AddComponent<Text>();
  text->text = "WWWWWW";
  text->fontSize = 200;
  text->alignment = TextAnchor::MiddleLeft;
  // Keeps all six letters on one line, so the text runs on under the blue box instead of wrapping.
  text->horizontalOverflow = HorizontalWrapMode::Overflow;
  // Centred at 540 units and 360 wide, it covers units 360 to 720, which is pixels 90 to 180; the
  // count below splits at x 90 for that reason.
  MakeImage(e(), order->gameObject(), "blue", {.position = {180, 0}, .size = {360, 300}}, Color{0, 0, 1, 1});
  Image frame = Frame();
  int whiteLeft = 0, whiteRight = 0;
  // These rows stay inside the boxes, which span about 122 to 198 pixels in height.
  for (int y = 130; y < 190; ++y)
    for (int x = 0; x < 180; ++x) {
      auto p = At(frame, x, y);
      // All three channels must be high, so neither pure red nor pure blue counts as text.
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) (x < 90 ? whiteLeft : whiteRight)++;
    }
  EXPECT_GT(whiteLeft, 50) << "the text shows over the red box";
  EXPECT_EQ(whiteRight, 0) << "and not through the blue one";
}

TEST_F(UiDrawTest, DialogDrawsItsPanelAndButtonsAboveTheGameUiAndDimsTheRest) {
  MakeImage(e(), canvas->gameObject(), "white", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {}});
  // The game canvas takes the highest order it can, so the dialog has to win even against that.
  canvas->sortingOrder = Canvas::kMaxSortingOrder;
  auto popup = DialogPopup::Create("Quit", "Quit Game ?");
  popup->AddButton("Yes", [] {});
  popup->AddButton("No", [] {});
  popup->Show();
  Image frame = Frame();
  Dialogs& d = Dialogs::Current();
  // The dialog's rects are used as frame pixels without any conversion.
  Rect panel = d.PanelRect(), yes = d.ButtonRect(0);
  EXPECT_TRUE(RgbNear(At(frame, 3, 3), {128, 128, 128}, 6)) << "half-dark backdrop over the white canvas";
  // Six pixels in from the left edge at mid-height, where the panel's own fill is expected. The
  // channels are summed, so the limit is an average brightness of 90.
  auto inPanel = At(frame, int(panel.x + 6), int(panel.y + panel.height / 2));
  EXPECT_LT(int(inPanel[0]) + inPanel[1] + inPanel[2], 3 * 90) << "the dark panel";
  // Taken 15 percent in from the left, away from the middle of the button, so that the label is
  // unlikely to be sampled.
  auto onButton = At(frame, int(yes.x + yes.width * 0.15f), int(yes.y + yes.height / 2));
  EXPECT_GT(int(onButton[0]) + onButton[1] + onButton[2], 3 * 180) << "the light button";
}

}  // namespace
}  // namespace engine
