// Checks the rendered art and sounds against what the game relies on: file keys and sizes,
// sprite bounds that equal a circle's diameter, tintable white art, opaque backgrounds,
// a wall that tiles, and clean, level sound clips.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// CTest names the folder in ORBIT_ASSETS; run by hand, the test finds it beside tests/.
std::string AssetPath(const std::string& key) {
  const char* root = std::getenv("ORBIT_ASSETS");
  if (root && *root) return std::string(root) + "/" + key;
  return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets" / key).string();
}

struct Pixel {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};

// A decoded PNG in straight RGBA, row by row.
struct Image {
  int width = 0, height = 0;
  std::vector<Pixel> pixels;
  Pixel At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool Loaded() const { return width > 0; }
};

Image LoadImage(const std::string& key) {
  Image image;
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> raw(IMG_Load(AssetPath(key).c_str()),
                                                              SDL_FreeSurface);
  if (!raw) return image;
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
      SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  if (!rgba) return image;
  image.width = rgba->w;
  image.height = rgba->h;
  image.pixels.resize(static_cast<size_t>(rgba->w) * rgba->h);
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      image.pixels[static_cast<size_t>(y) * rgba->w + x] = {row[4 * x], row[4 * x + 1], row[4 * x + 2],
                                                            row[4 * x + 3]};
    }
  }
  return image;
}

struct SizeCase {
  std::string key;
  int width = 0, height = 0;
};

std::vector<SizeCase> AllPictures() {
  std::vector<SizeCase> cases;
  for (int i = 1; i <= 6; ++i) cases.push_back({"hero/ship_" + std::to_string(i) + ".png", 60, 80});
  cases.push_back({"hero/ship_shadow.png", 60, 80});
  for (int i = 1; i <= 4; ++i) cases.push_back({"sprites/circle" + std::to_string(i) + ".png", 200, 200});
  for (int i = 1; i <= 4; ++i) cases.push_back({"bg/bg_" + std::to_string(i) + ".png", 720, 1280});
  for (int i = 1; i <= 3; ++i) cases.push_back({"ads/card_" + std::to_string(i) + ".png", 720, 1280});
  cases.insert(cases.end(), {{"sprites/circle_shadow.png", 200, 200},
                             {"sprites/spike.png", 200, 200},
                             {"sprites/spike_shadow.png", 200, 200},
                             {"sprites/wall.png", 40, 400},
                             {"sprites/block.png", 100, 100},
                             {"sprites/particle.png", 32, 32},
                             {"sprites/white.png", 4, 4},
                             {"ui/panel.png", 600, 800}, {"ui/panel_solid.png", 600, 800},
                             {"ui/button.png", 400, 120},
                             {"ui/badge.png", 200, 80},
                             {"ui/ring.png", 200, 200},
                             {"ui/disc.png", 120, 120}});
  for (const char* icon : {"play", "replay", "pause", "resume", "home", "sound_on", "sound_off", "share",
                           "rank", "goals", "select", "close", "arrow_left", "arrow_right", "more_games",
                           "rate", "social", "watch_ad", "lock", "check"}) {
    cases.push_back({std::string("ui/") + icon + ".png", 120, 120});
  }
  for (const char* effect : {"normal", "gray", "yellow", "dark", "sketch"}) {
    cases.push_back({std::string("ui/effect_") + effect + ".png", 160, 160});
  }
  return cases;
}

TEST(GeneratedAssets, EveryPictureExistsAtItsSize) {
  for (const SizeCase& c : AllPictures()) {
    SCOPED_TRACE(c.key);
    Image image = LoadImage(c.key);
    ASSERT_TRUE(image.Loaded()) << IMG_GetError();
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
  }
}

// The game takes a circle's radius from its sprite bounds: the art must reach every edge
// at the middle and leave the corners empty, or the landing radius is off.
TEST(GeneratedAssets, RoundSpritesFillTheirSquareEdgeToEdge) {
  for (const char* key : {"sprites/circle1.png", "sprites/circle2.png", "sprites/circle3.png",
                          "sprites/circle4.png", "sprites/spike.png", "ui/ring.png"}) {
    SCOPED_TRACE(key);
    Image image = LoadImage(key);
    ASSERT_TRUE(image.Loaded());
    const int last = image.width - 1, mid = image.width / 2;
    for (auto [x, y] : {std::pair{mid, 0}, std::pair{mid, last}, std::pair{0, mid}, std::pair{last, mid}}) {
      EXPECT_GT(image.At(x, y).a, 100) << "edge " << x << "," << y;
    }
    for (auto [x, y] : {std::pair{0, 0}, std::pair{last, 0}, std::pair{0, last}, std::pair{last, last}}) {
      EXPECT_EQ(image.At(x, y).a, 0) << "corner " << x << "," << y;
    }
  }
}

// Width of the opaque run in one row of a plane sprite.
int OpaqueWidth(const Image& image, int y) {
  int count = 0;
  for (int x = 0; x < image.width; ++x) count += image.At(x, y).a > 128 ? 1 : 0;
  return count;
}

TEST(GeneratedAssets, PlanesPointUpAndAreSymmetric) {
  for (int id = 1; id <= 6; ++id) {
    SCOPED_TRACE(id);
    Image image = LoadImage("hero/ship_" + std::to_string(id) + ".png");
    ASSERT_TRUE(image.Loaded());
    int top = 0;
    while (top < image.height && OpaqueWidth(image, top) == 0) ++top;
    ASSERT_LT(top, 10) << "the nose should touch the top";
    // Nose up: the first rows are a narrow point, the wings in the lower half are wide.
    // (Mirror symmetry below rules out a plane turned on its side.)
    int nose = 0, wings = 0;
    for (int y = top; y < top + 12; ++y) nose = std::max(nose, OpaqueWidth(image, y));
    for (int y = image.height / 2; y < image.height; ++y) wings = std::max(wings, OpaqueWidth(image, y));
    EXPECT_GE(wings, 40);
    EXPECT_LT(nose * 2, wings);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width / 2; ++x) {
        int mirrored = image.At(image.width - 1 - x, y).a;
        ASSERT_NEAR(image.At(x, y).a, mirrored, 40) << x << "," << y;
      }
    }
  }
}

// Art that the game tints must be white wherever it is visible, or the tint is off.
TEST(GeneratedAssets, TintedArtIsWhite) {
  std::vector<std::string> keys = {"sprites/particle.png", "sprites/white.png", "ui/ring.png", "ui/disc.png"};
  for (const SizeCase& c : AllPictures()) {
    if (c.width == 120 && c.key.rfind("ui/", 0) == 0) keys.push_back(c.key);
  }
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    Image image = LoadImage(key);
    ASSERT_TRUE(image.Loaded());
    int visible = 0;
    for (const Pixel& p : image.pixels) {
      if (p.a < 16) continue;  // colour of all but invisible pixels matters after blending
      ++visible;
      ASSERT_GE(std::min({p.r, p.g, p.b}), 250);
    }
    EXPECT_GT(visible, image.width * image.height / 20) << "glyph nearly empty";
  }
}

// The front background fades in over the rear one and is then swapped behind it: only
// opaque images make that swap invisible.
TEST(GeneratedAssets, BackgroundsAreOpaque) {
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    Image image = LoadImage("bg/bg_" + std::to_string(i) + ".png");
    ASSERT_TRUE(image.Loaded());
    EXPECT_TRUE(std::all_of(image.pixels.begin(), image.pixels.end(), [](Pixel p) { return p.a == 255; }));
  }
}

// Mean colour difference between two rows.
double RowDifference(const Image& image, int y0, int y1) {
  double sum = 0;
  for (int x = 0; x < image.width; ++x) {
    Pixel a = image.At(x, y0), b = image.At(x, y1);
    sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
  }
  return sum / image.width;
}

TEST(GeneratedAssets, WallTilesVertically) {
  Image wall = LoadImage("sprites/wall.png");
  ASSERT_TRUE(wall.Loaded());
  // Across the seam the bar changes no more than between two rows in its middle.
  double inside = RowDifference(wall, wall.height / 2 - 1, wall.height / 2);
  EXPECT_LE(RowDifference(wall, wall.height - 1, 0), inside + 1.0);
}

// Nine-slice stretching repeats the middle row and column: they must be plain.
TEST(GeneratedAssets, PanelMiddleIsPlainForNineSlice) {
  Image panel = LoadImage("ui/panel.png");
  ASSERT_TRUE(panel.Loaded());
  const int border = 48;
  Pixel centre = panel.At(panel.width / 2, panel.height / 2);
  for (int y = border; y < panel.height - border; ++y) {
    for (int x = border; x < panel.width - border; ++x) {
      Pixel p = panel.At(x, y);
      ASSERT_TRUE(p.r == centre.r && p.g == centre.g && p.b == centre.b && p.a == centre.a) << x << "," << y;
    }
  }
  EXPECT_GT(centre.a, 128);
  EXPECT_LT(centre.a, 255) << "the panel should be translucent";
}

struct SoundCase {
  std::string key;
  double minSeconds = 0, maxSeconds = 0;
};

TEST(GeneratedAssets, SoundsAreShortCleanAndLevel) {
  const std::vector<SoundCase> cases = {{"sounds/hit.wav", 0.08, 0.2},   {"sounds/crash.wav", 0.3, 0.8},
                                        {"sounds/click.wav", 0.02, 0.07}, {"sounds/tick.wav", 0.03, 0.1},
                                        {"sounds/unlock.wav", 1.0, 1.6}, {"sounds/typing.wav", 0.015, 0.05},
                                        {"sounds/best.wav", 0.3, 0.6}};
  for (const SoundCase& c : cases) {
    SCOPED_TRACE(c.key);
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    ASSERT_NE(SDL_LoadWAV(AssetPath(c.key).c_str(), &wav, &buffer, &length), nullptr) << SDL_GetError();
    std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(buffer, SDL_FreeWAV);
    EXPECT_EQ(wav.freq, 44100);
    EXPECT_EQ(wav.channels, 1);
    ASSERT_EQ(wav.format, AUDIO_S16LSB);
    std::vector<int16_t> samples(length / 2);
    std::copy_n(buffer, samples.size() * 2, reinterpret_cast<Uint8*>(samples.data()));
    ASSERT_FALSE(samples.empty());
    double seconds = static_cast<double>(samples.size()) / wav.freq;
    EXPECT_GE(seconds, c.minSeconds);
    EXPECT_LE(seconds, c.maxSeconds);
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    double peakDb = 20.0 * std::log10(peak / 32768.0);
    EXPECT_NEAR(peakDb, -3.0, 0.5);
    // Fades at both ends: a clip that starts or stops off zero clicks.
    EXPECT_LE(std::abs(samples.front()), 100);
    EXPECT_LE(std::abs(samples.back()), 100);
  }
}

}  // namespace
