#pragma once
// One hidden 180x320 window with a GLES2 context per test process (CTest runs each GL test
// in its own process), and a fixture with the usual drawing helpers.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/RenderTarget.h"
#include "engine/gfx/Window.h"

namespace engine {

class GlTestContext {
 public:
  static constexpr int kWidth = 180;
  static constexpr int kHeight = 320;
  // Null when no context can be made (the fixture then fails the test, never skips it).
  static Window* Get();
};

class GlTest : public ::testing::Test {
 public:
  // View-projection in pixels: (0,0) bottom-left, (kWidth, kHeight) top-right.
  static Matrix4 PixelProjection(int width = GlTestContext::kWidth,
                                 int height = GlTestContext::kHeight);
  // Pixel at (x, y) counted from the bottom-left, as GL and our layout space count.
  static std::array<uint8_t, 4> At(const Image& image, int x, int yFromBottom);
  // Pixels of `box` (counted from the bottom-left) whose colour is within `tolerance` of
  // `want` (summed over red, green and blue).
  static int CountNear(const Image& image, Rect box, std::array<int, 3> want, int tolerance);

 protected:
  void SetUp() override;
  void TearDown() override;

  RenderTarget& Screen() { return window_->Screen(); }
  // A fresh folder removed after the test.
  const std::filesystem::path& TempDir();
  void WriteFile(const std::filesystem::path& path, const std::string& text);

  Window* window_ = nullptr;

 private:
  std::filesystem::path tempDir_;
};

// Channel-wise comparison with a tolerance, printing both colours on failure.
::testing::AssertionResult ColorNear(const std::array<uint8_t, 4>& actual,
                                     const std::array<uint8_t, 4>& expected, int tolerance = 3);

}  // namespace engine
