#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/Camera.h"
#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/ShaderStore.h"
#include "engine/gfx/SpriteBatch.h"
#include "engine/gfx/Texture.h"
#include "support/GlTestContext.h"

using namespace engine;

namespace {

// Draws the camera picture through a material; the way game effects use the pass.
struct PassEffect : Component {
  ENGINE_COMPONENT(PassEffect)
 public:
  std::shared_ptr<Material> material;
  bool WantsRenderImage() const override { return true; }
  void OnRenderImage(RenderTarget* src, RenderTarget* dst) override {
    RenderSystem::Get().Blit(*src, *dst, material.get());
  }
};

struct GreenOverlay : OverlayDrawer {
  int OverlayOrder() const override { return 0; }
  void DrawOverlay(SpriteBatch& batch, int w, int h) override {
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
    ASSERT_TRUE(RenderSystem::Get().Attach(window_, TempDir().string()));
    auto* cam = h.engine().CreateGameObject("cam");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 1.6f;  // 180x320 pixels show 1.8 x 3.2 units: 100 px per unit
    camera->backgroundColor = Color::Black();
    uint8_t white[4 * 4 * 4];
    std::fill(std::begin(white), std::end(white), uint8_t{255});
    whiteTex = Texture::FromPixels(white, 4, 4, "white");
  }
  SpriteRenderer* Quad(const char* name, Vector3 pos, Color c, int order, int layer = 0) {
    auto* go = h.engine().CreateGameObject(name);
    go->transform().SetPosition(pos);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::FromTexture(whiteTex, {0.5f, 0.5f}, 4);  // 1x1 unit
    sr->color = c;
    sr->sortingOrder = order;
    sr->sortingLayer = layer;
    return sr;
  }
  std::array<uint8_t, 4> Centre() { return At(last, 90, 160); }
  // Runs a frame and keeps its picture, read at the end of the frame before presenting.
  void Frame() {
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
  EXPECT_TRUE(ColorNear(Centre(), {128, 0, 0, 255}, 4));
}

TEST_F(RenderSystemTest, GreyShaderByNameTurnsARedSpriteGrey) {
  WriteFile(TempDir() / "shaders/Test/Gray.frag",
            "precision mediump float;\nvarying vec2 v_texcoord;\nuniform sampler2D u_mainTex;\n"
            "void main() { vec4 c = texture2D(u_mainTex, v_texcoord);\n"
            "  float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));\n  gl_FragColor = vec4(g, g, g, c.a); }\n");
  Quad("red", {0, 0, 0}, Color::Red(), 0);
  auto* fx = camera->gameObject()->AddComponent<PassEffect>();
  fx->material = std::make_shared<Material>(RenderSystem::Get().shaders()->Find("Test/Gray"));
  Frame();
  EXPECT_TRUE(ColorNear(Centre(), {76, 76, 76, 255}, 4));
  fx->SetEnabled(false);
  Frame();
  EXPECT_TRUE(ColorNear(Centre(), {255, 0, 0, 255})) << "a disabled effect takes no part";
}

TEST_F(RenderSystemTest, MissingOrBrokenShaderCopiesUnchangedAndLogsOnce) {
  WriteFile(TempDir() / "shaders/Test/Broken.frag", "this is not glsl");
  Quad("red", {0, 0, 0}, Color::Red(), 0);
  auto* missing = camera->gameObject()->AddComponent<PassEffect>();
  LogCapture log;
  missing->material = std::make_shared<Material>(RenderSystem::Get().shaders()->Find("Test/Nowhere"));
  auto* broken = camera->gameObject()->AddComponent<PassEffect>();
  broken->material = std::make_shared<Material>(RenderSystem::Get().shaders()->Find("Test/Broken"));
  Frame();
  Frame();
  EXPECT_TRUE(ColorNear(Centre(), {255, 0, 0, 255}));
  EXPECT_LE(log.Count(), 2) << log.Text();
  EXPECT_TRUE(log.Contains("Broken"));
}

TEST_F(RenderSystemTest, OverlayIsDrawnAboveTheImagePasses) {
  WriteFile(TempDir() / "shaders/Test/Black.frag",
            "precision mediump float;\nvoid main() { gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0); }\n");
  Quad("red", {0, 0, 0}, Color::Red(), 0);
  auto* fx = camera->gameObject()->AddComponent<PassEffect>();
  fx->material = std::make_shared<Material>(RenderSystem::Get().shaders()->Find("Test/Black"));
  GreenOverlay overlay;
  RenderSystem::Get().AddOverlay(&overlay);
  Frame();
  const Image& img = last;
  EXPECT_TRUE(ColorNear(At(img, 20, 20), {0, 255, 0, 255})) << "the overlay survives the pass";
  EXPECT_TRUE(ColorNear(At(img, 90, 160), {0, 0, 0, 255})) << "the world went through it";
  RenderSystem::Get().RemoveOverlay(&overlay);
}

}  // namespace
