/*
 * Gives GL tests a shared hidden window and the helpers to read back what was drawn. The window is
 * made on first use and kept for the process, and each test starts by clearing it to black. Pixel
 * helpers count y from the bottom, while images store their top row first.
 */
#include "support/GlTestContext.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace engine {

Window* GlTestContext::Get() {
  // A function-local static, so creation runs once. A failed attempt is remembered as null and not
  // tried again.
  static std::unique_ptr<Window> window = [] {
    // The tests read pixels back; a real desktop driver would show a window and scale it.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowDef def;
    def.title = "gl-tests";
    def.width = kWidth;
    def.height = kHeight;
    def.hidden = true;
    def.highDpi = false;
    def.vsync = true;  // as the game asks; headless it must still report no vsync
    return Window::Create(def);
  }();
  return window.get();
}

void GlTest::SetUp() {
  window_ = GlTestContext::Get();
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test reaches Screen() with
  // a null window.
  ASSERT_NE(window_, nullptr) << "no GLES2 context (SDL_VIDEODRIVER=offscreen?)";
  Screen().Clear(Color::Black());
}

void GlTest::TearDown() {
  if (!tempDir_.empty()) {
    // With an error code the removal does not throw, so a folder that cannot be deleted does not
    // fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(tempDir_, ignored);
  }
}

Matrix4 GlTest::PixelProjection(int width, int height) {
  return Matrix4::Ortho(0, float(width), 0, float(height), -1, 1);
}

std::array<uint8_t, 4> GlTest::At(const Image& image, int x, int yFromBottom) {
  // Flips the row: in an image 320 high, y 0 reads row 319 and y 319 reads row 0.
  return image.Pixel(x, image.height - 1 - yFromBottom);
}

int GlTest::CountNear(const Image& image, Rect box, std::array<int, 3> want, int tolerance) {
  int n = 0;
  // The box is cut to the image, so one partly or wholly outside is allowed and may count zero.
  // The comparison is strict: a summed difference equal to the tolerance is not counted.
  for (int y = std::max(0, int(box.y)); y < std::min(image.height, int(box.y + box.height)); ++y)
    for (int x = std::max(0, int(box.x)); x < std::min(image.width, int(box.x + box.width)); ++x) {
      auto p = At(image, x, y);
      if (std::abs(p[0] - want[0]) + std::abs(p[1] - want[1]) + std::abs(p[2] - want[2]) < tolerance) ++n;
    }
  return n;
}

const std::filesystem::path& GlTest::TempDir() {
  // Created on the first call, so tests that never ask leave nothing to remove. The random name
  // keeps test processes running side by side apart.
  if (tempDir_.empty()) {
    std::random_device seed;
    std::ostringstream name;
    name << "orbit-gltest-" << std::hex << seed() << seed();
    tempDir_ = std::filesystem::temp_directory_path() / name.str();
    std::filesystem::create_directories(tempDir_);
  }
  return tempDir_;
}

void GlTest::WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
}

::testing::AssertionResult ColorNear(const std::array<uint8_t, 4>& actual,
                                     const std::array<uint8_t, 4>& expected, int tolerance) {
  // Each channel is judged alone, alpha included, and the limit is inclusive: with a tolerance of
  // 3, a difference of 3 passes and 4 fails.
  for (int c = 0; c < 4; ++c)
    if (std::abs(int(actual[c]) - int(expected[c])) > tolerance) {
      return ::testing::AssertionFailure()
             << "got (" << int(actual[0]) << "," << int(actual[1]) << "," << int(actual[2]) << ","
             << int(actual[3]) << ") expected (" << int(expected[0]) << "," << int(expected[1])
             << "," << int(expected[2]) << "," << int(expected[3]) << ") +-" << tolerance;
    }
  return ::testing::AssertionSuccess();
}

}  // namespace engine
