#pragma once
// CPU-side pixels, top row first (the order PNG files and screenshots use).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  int channels = 4;  // 3 (RGB) or 4 (RGBA)
  std::vector<uint8_t> pixels;

  bool Empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
  // x from the left, y from the top; alpha reads 255 for RGB images and 0 outside.
  std::array<uint8_t, 4> Pixel(int x, int y) const;
  // Writes a PNG through SDL2_image; false (and one log line) on failure.
  bool SavePng(const std::string& path) const;
};

}  // namespace engine
