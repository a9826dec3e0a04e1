/*
 * Runs whole frames through the RenderSystem in a real GL context and checks both the picture and
 * the drawing statistics. The fixture attaches the system to the test window with a temporary
 * folder as its root, so a shader file a test writes there can be found by name. Frame asks for a
 * capture, steps the engine and leaves the picture in last, which the pixel checks read. The
 * RenderSystem outlives a single test, so overlays and callbacks given to it are taken back at the
 * end.
 */
#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "engine/core/FrameNotes.h"
#include "engine/gfx/RenderStats.h"
#include "engine/render/Camera.h"
#include "engine/render/CrossFadeRenderer.h"
#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShockWave.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/ShaderStore.h"
#include "engine/gfx/SpriteBatch.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/internal/TextureStore.h"
#include "support/GlTestContext.h"

using namespace engine;

namespace {

// Draws the camera picture through a material; the way game effects use the pass.
struct PassEffect : Component {
  ENGINE_COMPONENT(PassEffect)
 public:
  std::shared_ptr<Material> material;
  // Answering true asks for the camera picture to be routed through OnRenderImage.
  bool WantsRenderImage() const override { return true; }
  void OnRenderImage(RenderTarget* src, RenderTarget* dst) override {
    // The effect has to fill dst itself, as what it leaves there is what later steps show.
    RenderSystem::Get().Blit(*src, *dst, material.get());
  }
};

struct GreenOverlay : OverlayDrawer {
  int OverlayOrder() const override { return 0; }
  void DrawOverlay(SpriteBatch& batch, int w, int h) override {
    // The projection maps one unit to one pixel, so the quad covers a 40 by 40 pixel corner
    // whatever the camera shows.
    batch.Begin(GlTest::PixelProjection(w, h));
    batch.DrawQuad(nullptr, {Vector2{0, 0}, Vector2{40, 0}, Vector2{40, 40}, Vector2{0, 40}}, {0, 0}, {1, 1},
                   Color{0, 1, 0, 1});
    batch.End();
  }
};

class RenderSystemTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // Must come before any drawing or shader lookup. The ASSERT stops the test here if the system
    // can't attach, since nothing later would work.
    ASSERT_TRUE(RenderSystem::Get().Attach(window_, TempDir().string()));
    auto* cam = h.engine().CreateGameObject("cam");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    // The size is half the view height: 2 * 1.6 = 3.2 units over 320 pixels.
    camera->orthographicSize = 1.6f;  // 180x320 pixels show 1.8 x 3.2 units: 100 px per unit
    camera->backgroundColor = Color::Black();
    uint8_t white[4 * 4 * 4];
    std::fill(std::begin(white), std::end(white), uint8_t{255});
    whiteTex = Texture::FromPixels(white, 4, 4, "white");
  }
  // Makes a one-unit square, 100 by 100 pixels on screen, centred on pos. The engine owns the
  // object; the returned pointer lets a test change it between frames.
  SpriteRenderer* Quad(const char* name, Vector3 pos, Color c, int order, int layer = 0) {
    auto* go = h.engine().CreateGameObject(name);
    go->transform().SetPosition(pos);
    auto* sr = go->AddComponent<SpriteRenderer>();
    // Four texels at 4 pixels per unit give the one unit; the pivot of 0.5 puts pos in the middle.
    sr->sprite = Sprite::FromTexture(whiteTex, {0.5f, 0.5f}, 4);  // 1x1 unit
    sr->color = c;
    sr->sortingOrder = order;
    sr->sortingLayer = layer;
    return sr;
  }
  // Reads the picture of the latest Frame call, so a frame must have run since the last change.
  std::array<uint8_t, 4> Centre() { return At(last, 90, 160); }
  // Runs a frame and keeps its picture, read at the end of the frame before presenting.
  void Frame() {
    // The request has to precede Step, because the capture happens inside that frame. It is made
    // anew for each call.
    RenderSystem::Get().RequestCapture([this](const Image& img) { last = img; });
    h.Step();
  }
  Image last;
  Harness h{GlTestContext::kWidth, GlTestContext::kHeight};
  Camera* camera = nullptr;
  std::shared_ptr<Texture> whiteTex;
};

TEST_F(RenderSystemTest, SortingLayerThenOrderDecidesWhatIsOnTop) {
  SpriteRenderer* red = Quad("red", {0, 0, 0}, Color::Red(), 1);
  SpriteRenderer* blue = Quad("blue", {0, 0, 0}, Color{0, 0, 1, 1}, 0);
  Frame();
  EXPECT_TRUE(ColorNear(Centre(), {255, 0, 0, 255}));
  // With equal layers the higher order wins, so raising blue from 0 to 2 puts it above red's 1.
  blue->sortingOrder = 2;
  Frame();
  EXPECT_TRUE(ColorNear(Centre(), {0, 0, 255, 255}));
  red->sortingLayer = 1;  // a later layer beats any order
  Frame();
  EXPECT_TRUE(ColorNear(Centre(), {255, 0, 0, 255}));
}

TEST_F(RenderSystemTest, SpriteColourAlphaBlendsOverTheBackground) {
  Quad("half", {0, 0, 0}, Color{1, 0, 0, 0.5f}, 0);
  Frame();
  // Half of 255 over black is about 128, and the result must still be opaque.
  EXPECT_TRUE(ColorNear(Centre(), {128, 0, 0, 255}, 4));
}

TEST_F(RenderSystemTest, GreyShaderByNameTurnsARedSpriteGrey) {
  // The file is written before Find asks for it by the path below shaders, without the extension.
  WriteFile(TempDir() / "shaders/Test/Gray.frag",
            "precision mediump float;\nvarying vec2 v_texcoord;\nuniform sampler2D u_mainTex;\n"
            "void main() { vec4 c = texture2D(u_mainTex, v_texcoord);\n"
            "  float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));\n  gl_FragColor = vec4(g, g, g, c.a); }\n");
  Quad("red", {0, 0, 0}, Color::Red(), 0);
  auto* fx = camera->gameObject()->AddComponent<PassEffect>();
  fx->material = std::make_shared<Material>(RenderSystem::Get().shaders()->Find("Test/Gray"));
  Frame();
  // Pure red keeps only its weight: 0.299 * 255 is about 76 in each channel.
  EXPECT_TRUE(ColorNear(Centre(), {76, 76, 76, 255}, 4));
  fx->SetEnabled(false);
  Frame();
  EXPECT_TRUE(ColorNear(Centre(), {255, 0, 0, 255})) << "a disabled effect takes no part";
}

TEST_F(RenderSystemTest, MissingOrBrokenShaderCopiesUnchangedAndLogsOnce) {
  WriteFile(TempDir() / "shaders/Test/Broken.frag", "this is not glsl");
  Quad("red", {0, 0, 0}, Color::Red(), 0);
  auto* missing = camera->gameObject()->AddComponent<PassEffect>();
  // Opened before the shaders are looked up, so a message is caught whether it comes at lookup or
  // at first use.
  LogCapture log;
  missing->material = std::make_shared<Material>(RenderSystem::Get().shaders()->Find("Test/Nowhere"));
  auto* broken = camera->gameObject()->AddComponent<PassEffect>();
  broken->material = std::make_shared<Material>(RenderSystem::Get().shaders()->Find("Test/Broken"));
  // Two frames are run so that a message repeated per frame would push the count over the limit of
  // one per shader.
  Frame();
  Frame();
  EXPECT_TRUE(ColorNear(Centre(), {255, 0, 0, 255}));
  EXPECT_LE(log.Count(), 2) << log.Text();
  EXPECT_TRUE(log.Contains("Broken"));
}

TEST_F(RenderSystemTest, ARefusedRenderTargetLeavesThePassesOutAndLogsOnce) {
  // Wider than any texture the driver makes, so the passes' target is refused.
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  SDL_SetWindowSize(window_->Handle(), maxSize + 8, 16);
  // Its destructor resets the window size on each way out, including the skip below and a failed
  // check.
  struct Restore {
    SDL_Window* window;
    ~Restore() { SDL_SetWindowSize(window, GlTestContext::kWidth, GlTestContext::kHeight); }
  } restore{window_->Handle()};
  // This h hides the fixture's Harness of the same name; Frame is a member function and still
  // steps the Harness.
  int w = 0, h = 0;
  // The size is read back because the driver may grant less than was asked for, and then the
  // target would not be refused.
  SDL_GL_GetDrawableSize(window_->Handle(), &w, &h);
  if (w <= maxSize) GTEST_SKIP() << "this video driver keeps the window within the texture size";

  WriteFile(TempDir() / "shaders/Test/Black.frag",
            "precision mediump float;\nvoid main() { gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0); }\n");
  auto* pass = camera->gameObject()->AddComponent<PassEffect>();
  pass->material = std::make_shared<Material>(RenderSystem::Get().shaders()->Find("Test/Black"));
  // Last and in place, the wave reads a copy of the picture, which needs the same target.
  WriteFile(TempDir() / "shaders/Engine/ShockWave.frag",
            "precision mediump float;\nvarying vec2 v_texcoord;\nuniform sampler2D u_mainTex;\n"
            "void main() { gl_FragColor = texture2D(u_mainTex, v_texcoord); }\n");
  // A wave of one second, so it is still running during the three frames below.
  camera->gameObject()->AddComponent<ShockWave>()->Play({0.5f, 0.5f}, 1, 1);
  LogCapture log;
  for (int i = 0; i < 3; ++i) Frame();
  // This driver draws nothing into so wide a window, so only the frames' end is checked.
  EXPECT_EQ(last.width, w) << "every frame finished and was read back";
  // The pass and the wave both need the target in three frames, yet the refusal is reported a
  // single time.
  EXPECT_EQ(log.Count(), 1) << log.Text();
  EXPECT_TRUE(log.Contains("render-target incomplete"));
}

TEST_F(RenderSystemTest, OverlayIsDrawnAboveTheImagePasses) {
  WriteFile(TempDir() / "shaders/Test/Black.frag",
            "precision mediump float;\nvoid main() { gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0); }\n");
  Quad("red", {0, 0, 0}, Color::Red(), 0);
  auto* fx = camera->gameObject()->AddComponent<PassEffect>();
  fx->material = std::make_shared<Material>(RenderSystem::Get().shaders()->Find("Test/Black"));
  // The system keeps a pointer to this local object, so it has to be removed before the test
  // returns.
  GreenOverlay overlay;
  RenderSystem::Get().AddOverlay(&overlay);
  Frame();
  const Image& img = last;
  // Were the overlay drawn before the black pass, this pixel would be black too.
  EXPECT_TRUE(ColorNear(At(img, 20, 20), {0, 255, 0, 255})) << "the overlay survives the pass";
  EXPECT_TRUE(ColorNear(At(img, 90, 160), {0, 0, 0, 255})) << "the world went through it";
  RenderSystem::Get().RemoveOverlay(&overlay);
}

}  // namespace

// Adds two full-screen layers and a fade that stands in for them, and compares the fade's picture
// and fill cost with those of plain layered drawing. SetUpLayers must run before AddFade, which
// hands both layers to the fade.
class CrossFadeTest : public RenderSystemTest {
 protected:
  std::shared_ptr<Texture> Solid(uint8_t r, uint8_t g, uint8_t b) {
    // 4 by 4 texels of four bytes; the loop below walks them one texel at a time.
    std::vector<uint8_t> px(4 * 4 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
      px[i] = r; px[i + 1] = g; px[i + 2] = b; px[i + 3] = 255;
    }
    return Texture::FromPixels(px.data(), 4, 4, "solid");
  }
  // Two screen-covering sprites, the way the game's backgrounds are made.
  void SetUpLayers() {
    under = Quad("under", {0, 0, 0}, Color::White(), 0);
    over = Quad("over", {0, 0, 0}, Color::White(), 1);
    // At 1 pixel per unit the square is 4 units wide and high, more than the 1.8 by 3.2 units in
    // view.
    under->sprite = Sprite::FromTexture(Solid(200, 0, 0), {0.5f, 0.5f}, 1);  // 4x4 units: all of the view
    over->sprite = Sprite::FromTexture(Solid(0, 0, 200), {0.5f, 0.5f}, 1);
  }
  CrossFadeRenderer* AddFade() {
    auto* fade = h.engine().CreateGameObject("fade")->AddComponent<CrossFadeRenderer>();
    fade->under = under->Self<SpriteRenderer>();
    fade->over = over->Self<SpriteRenderer>();
    return fade;
  }
  // Pixels filled in the latest frame as a multiple of the screen: 1 is one full cover, 2 is two.
  double ScreensDrawn() { return RenderStats::Current().pixels / (GlTestContext::kWidth * GlTestContext::kHeight); }
  SpriteRenderer* under = nullptr;
  SpriteRenderer* over = nullptr;
};

TEST_F(CrossFadeTest, OneOpaqueQuadShowsWhatTheTwoLayersShowed) {
  SetUpLayers();
  struct Case {
    float overAlpha;
    // The fade costs one screen at any alpha, including the ends where a single layer would be
    // enough.
    double screensWithFade;
  } cases[] = {{0.f, 1}, {0.3f, 1}, {0.75f, 1}, {1.f, 1}};
  for (const Case& c : cases) {
    over->color.a = c.overAlpha;
    Frame();
    // Taken before the fade exists, this is the reference: at alpha 0.75 the centre is about 50
    // red and 150 blue.
    std::array<uint8_t, 4> layered = Centre();
    double screensLayered = ScreensDrawn();
    CrossFadeRenderer* fade = AddFade();
    Frame();
    EXPECT_TRUE(ColorNear(Centre(), layered, 2)) << "alpha " << c.overAlpha;
    EXPECT_NEAR(ScreensDrawn(), c.screensWithFade, 0.01) << "alpha " << c.overAlpha;
    EXPECT_EQ(RenderStats::Current().blendedPixels, 0) << "opaque: no blending";
    EXPECT_GE(screensLayered, ScreensDrawn()) << "alpha " << c.overAlpha;
    h.engine().Destroy(fade->gameObject());
    // A frame has to pass after Destroy before the layers are checked and the next case draws them
    // plainly again.
    Frame();
    EXPECT_TRUE(under->visible() && over->visible()) << "gone, it hands the layers back";
  }
}

TEST_F(CrossFadeTest, LayersThatDoNotLineUpAreDrawnOneAfterTheOther) {
  SetUpLayers();
  over->color.a = 0.5f;
  // Moved by 0.5 the layer spans -1.5 to 2.5 and still covers the view of -0.9 to 0.9, so it is
  // the mismatch between the layers, not a bare edge, that calls for two draws.
  over->transform().SetPosition({0.5f, 0, 0});
  Frame();
  std::array<uint8_t, 4> left = At(last, 20, 160), right = At(last, 160, 160);
  AddFade();
  Frame();
  EXPECT_TRUE(ColorNear(At(last, 20, 160), left, 1));
  EXPECT_TRUE(ColorNear(At(last, 160, 160), right, 1));
  EXPECT_NEAR(ScreensDrawn(), 2, 0.01) << "both layers, each clipped to the screen";
}

TEST_F(RenderSystemTest, PixelsCountPerGroupClippedToTheTarget) {
  WriteFile(TempDir() / "shaders/Test/Copy.frag",
            "precision mediump float;\nvarying vec2 v_texcoord;\nuniform sampler2D u_mainTex;\n"
            "void main() { gl_FragColor = texture2D(u_mainTex, v_texcoord); }\n");
  // The view's left edge is at x = -0.9, so the square is cut through its middle and 50 of its 100
  // columns remain.
  SpriteRenderer* half = Quad("half", {-0.9f, 0, 0}, Color::Red(), 0);  // 1x1 unit, half off the left edge
  Quad("inside", {0, 0, 0}, Color{0, 1, 0, 0.5f}, 1);
  // Puts the half square in group 3 and the other renderers in group 1. It holds a pointer into
  // this test's scene, so it is cleared at the end.
  RenderSystem::Get().drawGroupOf = [half](const Renderer& r) { return &r == half ? 3 : 1; };
  GreenOverlay overlay;
  RenderSystem::Get().AddOverlay(&overlay);
  Frame();
  const RenderStats& s = RenderStats::Current();
  EXPECT_NEAR(s.groupPixels[3], 50 * 100, 1) << "only the half on screen";
  EXPECT_NEAR(s.groupPixels[1], 100 * 100, 1);
  EXPECT_NEAR(s.groupPixels[RenderSystem::kOverlayGroup], 40 * 40, 1);
  // The overlay's green is opaque as well and adds nothing here.
  EXPECT_NEAR(s.blendedPixels, 100 * 100, 1) << "the opaque red skips blending, the half green does not";
  EXPECT_EQ(s.groupPixels[RenderSystem::kPassGroup], 0) << "no effect, no pass";
  auto* fx = camera->gameObject()->AddComponent<PassEffect>();
  fx->material = std::make_shared<Material>(RenderSystem::Get().shaders()->Find("Test/Copy"));
  Frame();
  // One effect means one full-screen pass, 57600 pixels.
  EXPECT_NEAR(RenderStats::Current().groupPixels[RenderSystem::kPassGroup], 180 * 320, 1);
  RenderSystem::Get().RemoveOverlay(&overlay);
  RenderSystem::Get().drawGroupOf = nullptr;
}

TEST_F(RenderSystemTest, PreparedShadersAndTexturesCostNothingOnFirstUse) {
  WriteFile(TempDir() / "shaders/Test/Tint.frag",
            "precision mediump float;\nvarying vec2 v_texcoord;\nuniform sampler2D u_mainTex;\n"
            "void main() { gl_FragColor = texture2D(u_mainTex, v_texcoord) * 0.5; }\n");
  Image picture;
  picture.width = 8;
  picture.height = 4;
  picture.channels = 4;
  // White at full alpha, so a file that loads wrongly isn't hidden by its own content.
  picture.pixels.assign(8 * 4 * 4, 255);
  std::string path = (TempDir() / "wide.png").string();
  ASSERT_TRUE(picture.SavePng(path));
  // Notes are switched on before Prepare so that its work is recorded, and off again at the end
  // because the setting is global.
  FrameNotes::SetEnabled(true);
  // The second name has no file: Prepare must get past it and still handle the rest.
  const std::string shaders[] = {"Test/Tint", "Test/Missing"};
  const RenderSystem::TextureToPrepare textures[] = {{path, 0.5f}};
  // Counted before Prepare, since targets from the fixture may already be alive and only the
  // difference matters.
  const int targetsBefore = RenderTarget::LiveCount();
  RenderSystem::Get().Prepare(shaders, textures);
  EXPECT_LE(RenderTarget::LiveCount(), targetsBefore + 1) << "only the effects' target is kept";
  auto notes = FrameNotes::Current();
  // Emptied so that the loop at the end sees only what later use has added.
  FrameNotes::Clear();
  EXPECT_NE(std::find(notes.begin(), notes.end(), "shader Test/Tint"), notes.end());

  // What a scene then asks for is there already: the same texture, the same shader.
  std::shared_ptr<Texture> texture = RenderSystem::Get().textures()->Get(path);
  EXPECT_EQ(texture->Width(), 8) << "sprites measure the file's size";
  // 8 texels at a scale of 0.5 are stored as 4, while Width still reports 8 so that sprites keep
  // their size.
  EXPECT_EQ(texture->StorageWidth(), 4) << "the GPU keeps it at half";
  auto* fx = camera->gameObject()->AddComponent<PassEffect>();
  fx->material = std::make_shared<Material>(RenderSystem::Get().shaders()->Find("Test/Tint"));
  Quad("red", {0, 0, 0}, Color::Red(), 0);
  Frame();
  EXPECT_TRUE(ColorNear(Centre(), {128, 0, 0, 255}, 3));
  // rfind from position 0 matches only at the start of the note, so this fails on a note that
  // begins with shader or texture, the sign of work left for first use.
  for (const std::string& note : FrameNotes::Current())
    EXPECT_TRUE(note.rfind("shader", 0) != 0 && note.rfind("texture", 0) != 0) << note;
  FrameNotes::SetEnabled(false);
}
