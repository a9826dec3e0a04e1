/*
 * Runs shader passes on a GL context and reads the pixels back to check them. The fixture supplies
 * a red source target; a test writes the fragment shader it needs as a file in a temporary folder,
 * gets it from the shader store by name, wraps it in a material and blits into another target or
 * the screen. A shader that is absent or does not compile must turn the pass into a plain copy,
 * with one log line however often it is used.
 */
#include "engine/gfx/Blitter.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/RenderStats.h"
#include "engine/gfx/Shader.h"
#include "engine/gfx/ShaderStore.h"
#include "engine/gfx/SpriteBatch.h"
#include "engine/gfx/Texture.h"
#include "support/GlTestContext.h"

namespace engine {
namespace {

// Mixes a pixel with its own luminance by u_amount. Pure red has luminance 0.299, and 0.299 * 255
// is about 76, the grey expected at full amount.
constexpr const char* kGray = R"(
uniform sampler2D u_mainTex;
uniform float u_amount;
varying vec2 v_texcoord;
void main() {
  vec4 c = texture2D(u_mainTex, v_texcoord);
  float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  gl_FragColor = vec4(mix(c.rgb, vec3(g), u_amount), c.a);
}
)";

// Writes the built-in pass uniforms out as a colour.
constexpr const char* kBuiltins = R"(
uniform vec2 u_texelSize;
uniform vec2 u_resolution;
uniform float u_time;
uniform float u_aspect;
void main() {
  gl_FragColor = vec4(u_texelSize.x * 90.0, u_resolution.y / 640.0, u_time / 4.0, u_aspect);
}
)";

// Takes its colour from a texture set on the material, not from the source, so a wrong or unbound
// second slot shows in the result.
constexpr const char* kTextureSlot = R"(
uniform sampler2D u_mainTex;
uniform sampler2D u_overlay;
uniform vec4 u_tint;
varying vec2 v_texcoord;
void main() { gl_FragColor = texture2D(u_overlay, v_texcoord) * u_tint; }
)";

// A type error: vec3 into vec4.
constexpr const char* kBroken = R"(
varying vec2 v_texcoord;
void main() { gl_FragColor = vec3(v_texcoord, 1.0); }
)";

class BlitterTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // A fatal assertion leaves only the function it is in, so a failure in the base SetUp has to
    // be checked here before GL objects are created.
    if (HasFatalFailure()) return;
    blitter = Blitter::Create();
    ASSERT_NE(blitter, nullptr);
    source = RenderTarget::Create(GlTestContext::kWidth, GlTestContext::kHeight);
    ASSERT_NE(source, nullptr);
    source->Clear(Color::Red());
    store = std::make_unique<ShaderStore>(TempDir().string());
  }
  // The store is rooted at the same temporary folder and looks names up under shaders, so
  // Vrel/Case0 is read from shaders/Vrel/Case0.frag.
  void WriteShader(const std::string& name, const std::string& text) {
    WriteFile(TempDir() / "shaders" / (name + ".frag"), text);
  }
  // One pixel is enough for passes over a source of a single colour.
  std::array<uint8_t, 4> Centre() {
    return At(Screen().ReadPixels(), GlTestContext::kWidth / 2, GlTestContext::kHeight / 2);
  }

  std::unique_ptr<Blitter> blitter;
  std::unique_ptr<RenderTarget> source;
  std::unique_ptr<ShaderStore> store;
};

struct PassCase {
  const char* label;
  const char* source;
  std::function<void(Material&)> setUp;
  std::array<uint8_t, 4> expected;
};

TEST_F(BlitterTest, ShaderByNameRunsWithMaterialAndBuiltInUniforms) {
  // A texture of one pixel gives the same green at every coordinate, so the result does not hang
  // on texture coordinates.
  auto overlay = [] {
    const uint8_t green[] = {0, 255, 0, 255};
    return Texture::FromPixels(green, 1, 1, "overlay");
  }();
  const PassCase cases[] = {
      {"gray full", kGray, [](Material& m) { m.SetFloat("u_amount", 1); }, {76, 76, 76, 255}},
      {"gray none", kGray, [](Material& m) { m.SetFloat("u_amount", 0); }, {255, 0, 0, 255}},
      // texel 1/180 * 90 = 0.5; 320/640 = 0.5; time 2/4 = 0.5; aspect 180/320.
      {"builtins", kBuiltins, [](Material&) {}, {128, 128, 128, 143}},
      {"texture slot and vec4", kTextureSlot,
       [&](Material& m) {
         m.SetTexture("u_overlay", overlay);
         // The tint halves green: 255 * 0.5 is about 128, while red and blue stay 0.
         m.SetColor("u_tint", Color{1, 0.5f, 1, 1});
       },
       {0, 128, 0, 255}},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A fresh name for each case keeps the store from answering with an earlier case's shader.
    std::string name = "Vrel/Case" + std::to_string(n++);
    WriteShader(name, c.source);
    auto shader = store->Find(name);
    ASSERT_NE(shader, nullptr) << c.label;
    ASSERT_TRUE(shader->IsValid()) << c.label;
    Material material(shader);
    c.setUp(material);
    blitter->SetTime(2);
    // Read alpha too: the builtins case encodes u_aspect there.
    auto target = RenderTarget::Create(GlTestContext::kWidth, GlTestContext::kHeight);
    blitter->Blit(*source, *target, &material);
    Image out = target->ReadPixels(true);
    EXPECT_TRUE(ColorNear(At(out, 90, 160), c.expected)) << c.label;
  }
}

TEST_F(BlitterTest, MissingShaderOrNoShaderCopiesUnchanged) {
  LogCapture log;
  auto missing = store->Find("Vrel/NoSuchEffect");
  EXPECT_EQ(missing, nullptr);
  // The second lookup fails silently: the log still holds one line, so asking for an absent name
  // again and again does not flood it.
  EXPECT_EQ(store->Find("Vrel/NoSuchEffect"), nullptr);
  EXPECT_EQ(log.Count(), 1) << log.Text();
  EXPECT_TRUE(log.Contains("Vrel/NoSuchEffect"));

  Material noShader(missing);
  // Cleared to black first, so red at the centre can only come from the blit.
  Screen().Clear(Color::Black());
  blitter->Blit(*source, Screen(), &noShader);
  EXPECT_TRUE(ColorNear(Centre(), {255, 0, 0, 255}));
  Screen().Clear(Color::Black());
  blitter->Blit(*source, Screen(), nullptr);
  EXPECT_TRUE(ColorNear(Centre(), {255, 0, 0, 255}));
}

TEST_F(BlitterTest, CompileFailureLogsInfoLogOnceAndCopiesUnchanged) {
  WriteShader("Vrel/Broken", kBroken);
  LogCapture log;
  auto broken = store->Find("Vrel/Broken");
  // Unlike an absent file, a shader that fails to compile still gives an object, only an invalid
  // one, and a second lookup returns that same object.
  ASSERT_NE(broken, nullptr);
  EXPECT_FALSE(broken->IsValid());
  EXPECT_EQ(store->Find("Vrel/Broken"), broken);
  Material material(broken);
  material.SetFloat("u_amount", 1);
  EXPECT_FALSE(material.HasUsableShader());
  blitter->Blit(*source, Screen(), &material);
  blitter->Blit(*source, Screen(), &material);
  // Two lookups, a uniform set on the material and two blits together leave a single line.
  EXPECT_EQ(log.Count(), 1) << log.Text();
  EXPECT_TRUE(log.Contains("Vrel/Broken"));
  // The driver's info log, on one line, names the error.
  EXPECT_TRUE(log.Contains("error")) << log.Text();
  // The first newline is also the last character, so line breaks inside the driver's message have
  // been flattened.
  EXPECT_EQ(log.Text().find('\n'), log.Text().size() - 1);
  EXPECT_TRUE(ColorNear(Centre(), {255, 0, 0, 255}));
}

TEST_F(BlitterTest, FragmentWithVersionLineAndOwnPrecisionCompiles) {
  // GLSL wants the version directive ahead of all other code, so anything put before the
  // fragment's text would break this shader. The bgra swizzle turns the red source blue, which
  // tells a pass that ran from a plain copy.
  WriteShader("Vrel/Versioned",
              "#version 100\nprecision highp float;\nuniform sampler2D u_mainTex;\n"
              "varying vec2 v_texcoord;\nvoid main() { gl_FragColor = texture2D(u_mainTex, "
              "v_texcoord).bgra; }\n");
  auto shader = store->Find("Vrel/Versioned");
  ASSERT_NE(shader, nullptr);
  EXPECT_TRUE(shader->IsValid());
  Material material(shader);
  blitter->Blit(*source, Screen(), &material);
  EXPECT_TRUE(ColorNear(Centre(), {0, 0, 255, 255}));
}

TEST_F(BlitterTest, RefusesScreenAsSourceAndSourceAsDestination) {
  LogCapture log;
  RenderStats::Reset();
  // The screen is not a texture to sample from, and reading a target while drawing into it is
  // undefined in GL. Both calls must therefore draw nothing and log one line each.
  blitter->Blit(Screen(), *source, nullptr);
  blitter->Blit(*source, *source, nullptr);
  EXPECT_EQ(RenderStats::Current().drawCalls, 0);
  EXPECT_EQ(log.Count(), 2) << log.Text();
}

TEST_F(BlitterTest, PassKeepsSourceOrientation) {
  // A sprite in the source's top-left must land top-left on screen.
  auto batch = SpriteBatch::Create();
  source->Clear(Color::Black());
  source->Bind();
  batch->Begin(PixelProjection());
  batch->DrawQuad(nullptr, {Vector2{0, 300}, Vector2{20, 300}, Vector2{20, 320}, Vector2{0, 320}},
                  {0, 0}, {1, 1}, Color{0, 1, 0, 1});
  batch->End();
  blitter->Blit(*source, Screen(), nullptr);
  Image frame = Screen().ReadPixels();
  // Pixel counts rows from the top: row 5 lies inside the green quad, and row 314, near the
  // bottom, would be green if the pass flipped the picture.
  EXPECT_TRUE(ColorNear(frame.Pixel(5, 5), {0, 255, 0, 255}));
  EXPECT_TRUE(ColorNear(frame.Pixel(5, 314), {0, 0, 0, 255}));
}

}  // namespace
}  // namespace engine
