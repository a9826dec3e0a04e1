/*
 * Loads image files into textures and checks them mostly by stretching each over the screen and
 * reading the pixels back. Failures must give a visible placeholder and one log line. The store
 * tests follow a path through prefetch, poll, get and release, including handing a freed texture's
 * storage to another picture. The later tests cover scaled loading, the opaque flag and the live
 * counts and bytes kept for textures and render targets.
 */
#include "engine/gfx/Texture.h"

#include <SDL.h>

#include <filesystem>
#include <SDL_image.h>

#include "engine/core/Log.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteBatch.h"
#include "engine/render/Assets.h"
#include "engine/gfx/internal/TextureStore.h"
#include "support/BombPng.h"
#include "support/GlTestContext.h"

namespace engine {
namespace {

// Adds a sprite batch to the GL fixture. The batch is made after the base setup because it needs
// the context, and nothing is made if that setup failed.
class TextureTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (HasFatalFailure()) return;
    batch = SpriteBatch::Create();
    ASSERT_NE(batch, nullptr);
  }
  // Draws the whole texture over the whole screen and reads it back.
  Image DrawFullScreen(const std::shared_ptr<Texture>& texture) {
    // Clearing first keeps an earlier picture from showing through textures with alpha; tests that
    // expect blended values rely on black underneath.
    Screen().Clear(Color::Black());
    batch->Begin(PixelProjection());
    float w = GlTestContext::kWidth, h = GlTestContext::kHeight;
    batch->DrawQuad(texture.get(), {Vector2{0, 0}, Vector2{w, 0}, Vector2{w, h}, Vector2{0, h}},
                    {0, 0}, {1, 1}, Color::White());
    batch->End();
    return Screen().ReadPixels();
  }
  std::unique_ptr<SpriteBatch> batch;
};

TEST_F(TextureTest, MissingOrCorruptFileGivesCheckerPlaceholderAndOneLogLine) {
  // Together with the name that is never written, these give four ways to fail: no file, a PNG
  // signature followed by junk, an empty file, and text under an image name.
  WriteFile(TempDir() / "corrupt.png", std::string("\x89PNG\r\n\x1a\n garbage after the magic", 33));
  WriteFile(TempDir() / "empty.png", "");
  WriteFile(TempDir() / "text.jpg", "not a jpeg at all");
  for (const char* name : {"missing.png", "corrupt.png", "empty.png", "text.jpg"}) {
    // Made anew for each file, so the count of one applies to each failure and not to the four
    // together.
    LogCapture log;
    auto texture = Texture::Load((TempDir() / name).string());
    ASSERT_NE(texture, nullptr) << name;
    EXPECT_TRUE(texture->IsPlaceholder()) << name;
    EXPECT_EQ(log.Count(), 1) << name << "\n" << log.Text();
    EXPECT_TRUE(log.Contains(name)) << log.Text();
    // Visible: 8 cells across the texture, magenta next to black.
    Image frame = DrawFullScreen(texture);
    // Cells are 22.5 x 40 px on the 180x320 screen. The samples at 11,20 and 33,20 fall in the
    // first two cells of the bottom row.
    float cellW = GlTestContext::kWidth / 8.f, cellH = GlTestContext::kHeight / 8.f;
    EXPECT_TRUE(ColorNear(At(frame, int(cellW / 2), int(cellH / 2)), {255, 0, 255, 255})) << name;
    EXPECT_TRUE(ColorNear(At(frame, int(cellW * 1.5f), int(cellH / 2)), {0, 0, 0, 255})) << name;
  }
}

TEST_F(TextureTest, AnImageOverTheSideLimitIsThePlaceholderWithoutBeingDecoded) {
  // 8192 x 8192: the GL limit here would take it, our limit does not.
  WriteFile(TempDir() / "bomb.png", enginetest::BombPng(8192, 8192));
  LogCapture log;
  auto texture = Texture::Load((TempDir() / "bomb.png").string());
  EXPECT_TRUE(texture->IsPlaceholder());
  // The placeholder's own width, so the size announced by the file was not carried over.
  EXPECT_EQ(texture->Width(), 64);
  EXPECT_EQ(log.Count(), 1) << log.Text();
  EXPECT_TRUE(log.Contains("too large 8192x8192")) << log.Text();
}

TEST_F(TextureTest, PngLoadsUprightWithPremultipliedAlpha) {
  // Top row: red, green. Bottom row: blue, white at half alpha.
  Image image;
  image.width = 2;
  image.height = 2;
  image.channels = 4;
  // Rows are listed from the top, as Image stores them, while At counts from the bottom. Red, the
  // first pixel, is therefore expected at the upper y.
  image.pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  std::string path = (TempDir() / "quad.png").string();
  ASSERT_TRUE(image.SavePng(path));
  LogCapture log;
  auto texture = Texture::Load(path);
  EXPECT_EQ(log.Count(), 0) << log.Text();
  ASSERT_FALSE(texture->IsPlaceholder());
  EXPECT_EQ(texture->Width(), 2);
  EXPECT_EQ(texture->Height(), 2);
  Image frame = DrawFullScreen(texture);
  // The quarter points (x 45 and 135, y 80 and 240) are the centres of the four stretched texels,
  // where smoothing mixes in next to nothing of the neighbours.
  int x0 = GlTestContext::kWidth / 4, x1 = GlTestContext::kWidth * 3 / 4;
  int y0 = GlTestContext::kHeight / 4, y1 = GlTestContext::kHeight * 3 / 4;
  EXPECT_TRUE(ColorNear(At(frame, x0, y1), {255, 0, 0, 255}));
  EXPECT_TRUE(ColorNear(At(frame, x1, y1), {0, 255, 0, 255}));
  EXPECT_TRUE(ColorNear(At(frame, x0, y0), {0, 0, 255, 255}));
  // Half-transparent white over black: straight alpha drawn premultiplied gives mid grey.
  EXPECT_TRUE(ColorNear(At(frame, x1, y0), {128, 128, 128, 255}));
}

TEST_F(TextureTest, JpegLoads) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surface, nullptr);
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 255, 255));
  std::string path = (TempDir() / "blue.jpg").string();
  ASSERT_EQ(IMG_SaveJPG(surface, path.c_str(), 95), 0) << IMG_GetError();
  SDL_FreeSurface(surface);
  auto texture = Texture::Load(path);
  ASSERT_FALSE(texture->IsPlaceholder());
  Image frame = DrawFullScreen(texture);
  // JPEG is lossy, so the colour gets a wider tolerance of 8.
  EXPECT_TRUE(ColorNear(At(frame, 90, 160), {0, 0, 255, 255}, 8));
}

TEST_F(TextureTest, StoreSharesOneTexturePerPathAndLogsAFailedPathOnce) {
  Image image;
  image.width = 1;
  image.height = 1;
  image.pixels = {10, 20, 30, 255};
  std::string good = (TempDir() / "one.png").string();
  ASSERT_TRUE(image.SavePng(good));
  TextureStore store;
  LogCapture log;
  auto first = store.Get(good);
  // Compares pointers: the second request must return the same texture, not an equal copy.
  EXPECT_EQ(store.Get(good), first);
  auto bad = store.Get((TempDir() / "gone.png").string());
  // The failure is remembered too. A second try at the missing path returns the same placeholder
  // without another log line, and it takes one of the store's two entries.
  EXPECT_EQ(store.Get((TempDir() / "gone.png").string()), bad);
  EXPECT_TRUE(bad->IsPlaceholder());
  EXPECT_EQ(log.Count(), 1) << log.Text();
  EXPECT_EQ(store.Size(), 2u);
}

TEST_F(TextureTest, StorePrefetchesOffTheFrameAndLetsGoOfAReleasedPath) {
  std::string card = (std::filesystem::path(Assets::Root()) / "ads/card_1.png").string();
  std::string other = (std::filesystem::path(Assets::Root()) / "ads/card_2.png").string();
  TextureStore store;
  // Set before the prefetch so the decode already uses it: 720 * 0.25 = 180 stored pixels across,
  // while Width still reports 720.
  store.SetScale(card, 0.25f);
  store.Prefetch(card);
  EXPECT_TRUE(store.Pending(card));
  // The decode finishes at its own pace and Poll does the upload, so the test polls until the
  // texture appears. The 500 tries of 2 ms each bound the wait to about a second, and a stuck
  // decode fails the assert below instead of hanging.
  for (int i = 0; i < 500 && !store.Has(card); ++i) {
    store.Poll();
    SDL_Delay(2);
  }
  ASSERT_TRUE(store.Has(card)) << "uploaded by a poll once decoded";
  // This counter rises when Get has to load by itself, so zero shows that the prefetch did all the
  // work.
  EXPECT_EQ(store.LoadsOnFrame(), 0u);
  // Held until the end of the test on purpose: it has to survive the release below and must not be
  // picked later when storage is lent.
  std::shared_ptr<Texture> held = store.Get(card);
  EXPECT_EQ(store.LoadsOnFrame(), 0u);
  EXPECT_EQ(held->StorageWidth(), 180) << "at the scale set for the path";
  EXPECT_EQ(held->Width(), 720);

  store.Release(card);
  EXPECT_FALSE(store.Has(card));
  EXPECT_NE(held->Id(), 0u) << "a user still holding it keeps it";
  // The store has forgotten the path, so this makes a second texture for the same file while held
  // still keeps the first alive.
  std::shared_ptr<Texture> again = store.Get(card);
  EXPECT_EQ(store.LoadsOnFrame(), 1u) << "a miss loads on the frame";
  EXPECT_NE(again, held);
  EXPECT_EQ(again->StorageWidth(), 180) << "the scale outlives the release";

  // Let go of while it decodes, then asked for: loaded once, no stale upload later.
  store.Prefetch(other);
  store.Release(other);
  EXPECT_FALSE(store.Pending(other));
  // Gives a dropped decode the chance to be uploaded by mistake; the path must still be absent
  // afterwards.
  for (int i = 0; i < 50; ++i) store.Poll();
  EXPECT_FALSE(store.Has(other));
  store.Prefetch(other);
  // Called straight after the prefetch with no polling between, so Get itself has to finish the
  // job and clear the pending state.
  EXPECT_EQ(store.Get(other)->Width(), 720) << "a Get waits for a decode on its way";
  EXPECT_FALSE(store.Pending(other));

  // A released texture nobody holds lends its storage to the next picture of its size.
  std::string third = (std::filesystem::path(Assets::Root()) / "ads/card_3.png").string();
  store.SetScale(third, 0.25f);
  // The id is noted before the reference goes, to recognise the storage later. The reset must come
  // before the release: while again is held here, the store isn't the last owner and can't lend
  // the texture.
  const unsigned id = again->Id();
  again.reset();
  store.Release(card, /*lend=*/true);
  store.Prefetch(third);
  for (int i = 0; i < 500 && !store.Has(third); ++i) {
    store.Poll();
    SDL_Delay(2);
  }
  std::shared_ptr<Texture> refilled = store.Get(third);
  // The same id under a new name shows that the storage was reused and that the texture now
  // belongs to the third picture.
  EXPECT_EQ(refilled->Id(), id) << "filled again, not made";
  EXPECT_EQ(refilled->Name(), third);
  EXPECT_EQ(refilled->StorageWidth(), 180);
  EXPECT_NE(held->Id(), id) << "a texture still held is never lent";
  Image shown = DrawFullScreen(refilled);
  // A fresh load at the same scale is the reference. Equal pixels mean no part of the earlier card
  // is left in the reused storage, and the next check makes sure the two cards really look
  // different.
  EXPECT_EQ(shown.pixels, DrawFullScreen(Texture::Load(third, 0.25f)).pixels) << "every band of the new picture is up";
  EXPECT_NE(shown.pixels, DrawFullScreen(held).pixels);
}

TEST_F(TextureTest, SpriteRectSelectsPartOfTheTextureFromTheBottomLeft) {
  // 2x2: the rect (1,1,1,1) from the bottom-left is the top-right texel.
  const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  auto texture = Texture::FromPixels(pixels, 2, 2, "quads", Texture::Filter::Nearest);
  Sprite sprite;
  sprite.texture = texture;
  sprite.rect = {1, 1, 1, 1};
  // One texture pixel becomes 50 units, so the single selected texel covers 50x50 px on screen.
  // Nearest filtering above keeps the other three colours out of it.
  sprite.pixelsPerUnit = 1.f / 50.f;
  Screen().Clear(Color::Black());
  batch->Begin(PixelProjection());
  batch->Draw(sprite, Matrix4::Translate({90, 160, 0}));
  batch->End();
  EXPECT_TRUE(ColorNear(At(Screen().ReadPixels(), 90, 160), {0, 255, 0, 255}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(TextureTest, ScaledLoadAveragesAreasAndKeepsTheFileSizeForSprites) {
  // Columns of 0 and 200 side by side, top half red, bottom half blue.
  Image picture;
  picture.width = 4;
  picture.height = 2;
  picture.channels = 4;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      uint8_t v = x % 2 ? 200 : 0;
      picture.pixels.insert(picture.pixels.end(), {y == 0 ? v : uint8_t(0), 0, y == 1 ? v : uint8_t(0), 255});
    }
  std::string path = (TempDir() / "stripes.png").string();
  ASSERT_TRUE(picture.SavePng(path));
  // The counters are shared by all textures in the process, so the test compares with their values
  // now and doesn't expect zero.
  int before = Texture::LiveCount();
  size_t bytesBefore = Texture::LiveBytes();
  {
    // Declared in an inner block so that both textures are gone before the counters are compared
    // again at the end.
    auto texture = Texture::Load(path, 0.5f);
    EXPECT_EQ(texture->Width(), 4);
    EXPECT_EQ(texture->Height(), 2);
    EXPECT_EQ(texture->StorageWidth(), 2);
    EXPECT_EQ(texture->StorageHeight(), 1);
    EXPECT_TRUE(texture->IsOpaque());
    EXPECT_EQ(Texture::LiveCount(), before + 1);
    EXPECT_EQ(Texture::LiveBytes(), bytesBefore + 2 * 1 * 4) << "counted at the size kept";
    // 2x1 texels: each the mean of a 2x2 block, one red and one blue of 200 in four.
    Image frame = DrawFullScreen(texture);
    EXPECT_TRUE(ColorNear(At(frame, 5, 160), {50, 0, 50, 255}, 2));
    EXPECT_TRUE(ColorNear(At(frame, 175, 160), {50, 0, 50, 255}, 2));
    auto full = Texture::Load(path);
    // The scale belongs to the one load: the same path without it is stored at its full 4 pixels
    // across.
    EXPECT_EQ(full->StorageWidth(), 4);
  }
  EXPECT_EQ(Texture::LiveCount(), before);
  EXPECT_EQ(Texture::LiveBytes(), bytesBefore);
}

TEST_F(TextureTest, OnlyFullyOpaquePixelsMakeAnOpaqueTexture) {
  const uint8_t opaque[8] = {10, 20, 30, 255, 40, 50, 60, 255};
  // Only the last alpha differs, 254 and not 255, so a single pixel one step short of solid is
  // enough to lose the flag.
  const uint8_t seeThrough[8] = {10, 20, 30, 255, 40, 50, 60, 254};
  EXPECT_TRUE(Texture::FromPixels(opaque, 2, 1, "a")->IsOpaque());
  EXPECT_FALSE(Texture::FromPixels(seeThrough, 2, 1, "b")->IsOpaque());
  EXPECT_FALSE(Texture::CreateEmpty(2, 2, "c")->IsOpaque());
  auto painted = Texture::FromPixels(opaque, 2, 1, "d");
  // The one pixel written is the first of seeThrough, whose alpha is 255. The flag is still
  // dropped, so an update clears it without looking at the new pixels.
  painted->UpdateRegion(0, 0, 1, 1, seeThrough);
  EXPECT_FALSE(painted->IsOpaque()) << "new pixels may let something through";
}

TEST_F(TextureTest, RenderTargetsCountTheirColourAsTheyResize) {
  int before = RenderTarget::LiveCount();
  size_t bytes = RenderTarget::LiveBytes();
  {
    auto target = RenderTarget::Create(10, 20);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(RenderTarget::LiveCount(), before + 1);
    EXPECT_EQ(RenderTarget::LiveBytes(), bytes + 10 * 20 * 4);
    // The new size replaces the old one in the count: 10 * 20 * 4 = 800 bytes become 5 * 5 * 4 =
    // 100, not 900.
    target->Resize(5, 5);
    EXPECT_EQ(RenderTarget::LiveBytes(), bytes + 5 * 5 * 4);
  }
  EXPECT_EQ(RenderTarget::LiveCount(), before);
  EXPECT_EQ(RenderTarget::LiveBytes(), bytes);
}

}  // namespace
}  // namespace engine
