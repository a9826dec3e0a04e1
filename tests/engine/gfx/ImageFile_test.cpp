/*
 * Builds small PNG and JPEG files in memory, whole or damaged on purpose, and checks which ones
 * are accepted on the strength of their header and structure alone. The tests move outward: raw
 * bytes through ReadHeader, files on disk through Read with its limit on side length, and last an
 * oversized image among the assets, which must come out as a small placeholder sprite.
 */
#include "engine/gfx/ImageFile.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/render/Assets.h"
#include "engine/core/Log.h"
#include "support/TempFolder.h"
#include "support/BombPng.h"

using engine::ImageFile;
using engine::ImageHeader;
using engine::LogCapture;
using enginetest::BombPng;
using enginetest::TempFolder;
using enginetest::WriteFile;

namespace {

// The span only points into the string, which must outlive it.
std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// Builds a JPEG skeleton: start marker, the caller's segments, a frame header and the end marker,
// with no scan data. That is enough for reading a size.
std::string Jpeg(const std::string& beforeFrame, unsigned width, unsigned height) {
  std::string frame = "\xFF\xC0";
  // The length 0x000B = 11 counts itself (2), the precision (1), both sides (4), the component
  // count (1) and one component (3). The explicit 3 keeps the zero byte, which would end a plain
  // literal.
  frame += std::string("\x00\x0B\x08", 3);
  // Sides are big-endian with the height first: 640 x 480 becomes 01 E0 02 80.
  frame += static_cast<char>(height >> 8);
  frame += static_cast<char>(height & 0xff);
  frame += static_cast<char>(width >> 8);
  frame += static_cast<char>(width & 0xff);
  frame += std::string("\x01\x01\x11\x00", 4);
  return std::string("\xFF\xD8", 2) + beforeFrame + frame + "\xFF\xD9";
}

TEST(ImageFile, TheHeaderGivesFormatAndSizeWithoutDecoding) {
  const std::string app0 = std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
    int width, height;
  };
  // The PNG edits rely on fixed offsets: after 8 signature bytes, the IHDR chunk has its name at
  // 12, its width at 16 and its end at 33. IEND is the last 12 bytes.
  const Case cases[] = {
      {"png", BombPng(3, 5), true, 3, 5},
      {"png claiming 2^31", BombPng(3, 5).replace(16, 4, "\x80\x00\x00\x00", 4), false, 0, 0},
      {"png of width 0", BombPng(3, 5).replace(16, 4, std::string(4, '\0')), false, 0, 0},
      {"png cut in its header", BombPng(3, 5).substr(0, 20), false, 0, 0},
      {"png whose first chunk is not IHDR", BombPng(3, 5).replace(12, 4, "IDAT"), false, 0, 0},
      // Found by the fuzzer: the decoder spent seconds summing a chunk that is not there.
      {"png with a chunk longer than the file", BombPng(3, 5).substr(0, 33) + std::string("\x29\xff\xff\xffI()\xff", 8), false, 0, 0},
      // Found by the fuzzer: without IEND the decoder read stale bytes for ever.
      {"png without its IEND", BombPng(3, 5).substr(0, BombPng(3, 5).size() - 12), false, 0, 0},
      {"jpeg", Jpeg(app0, 640, 480), true, 640, 480},
      {"jpeg with fill bytes and a restart marker", Jpeg("\xFF\xFF\xFF\xD0" + app0, 7, 9), true, 7, 9},
      {"jpeg of height 0", Jpeg(app0, 7, 0), false, 0, 0},
      {"jpeg whose segment runs past the end", std::string("\xFF\xD8\xFF\xE0\xFF\xFF", 6), false, 0, 0},
      {"jpeg with scan data before a frame", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), false, 0, 0},
      {"empty", "", false, 0, 0},
      {"gif", "GIF89a\x01\x00\x01\x00", false, 0, 0},
      {"text", "not an image", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    std::optional<ImageHeader> h = ImageFile::ReadHeader(Bytes(c.bytes), error);
    ASSERT_EQ(h.has_value(), c.ok) << error;
    // A refusal must give a reason, and there is no size to compare.
    if (!h) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(h->width, c.width);
    EXPECT_EQ(h->height, c.height);
  }
}

TEST(ImageFile, ImagesOverTheSideLimitAreRefusedFromTheirHeader) {
  TempFolder tmp;
  struct Case {
    int width, height;
    bool ok;
  };
  // Each side is tried at the limit and one above it, with the other at 1, so a check of only one
  // side would fail here.
  for (const Case& c : {Case{ImageFile::kMaxSide, 1, true}, Case{1, ImageFile::kMaxSide, true},
                        Case{ImageFile::kMaxSide + 1, 1, false}, Case{1, ImageFile::kMaxSide + 1, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    WriteFile(tmp / "image.png", BombPng(c.width, c.height));
    std::string bytes, error;
    ImageHeader header;
    EXPECT_EQ(ImageFile::Read(tmp / "image.png", bytes, header, error), c.ok) << error;
    if (!c.ok) EXPECT_NE(error.find("too large"), std::string::npos) << error;
  }
}

// 8192 x 8192 grey is 64 MB of pixels in a file of a few kilobytes.
TEST(ImageFile, ABombAmongTheAssetsIsThePlaceholderAndOneLine) {
  TempFolder tmp;
  WriteFile(tmp / "assets/bg/bg_1.png", BombPng(8192, 8192));
  // The asset root is shared state. It is saved here and put back before the checks, so later
  // tests do not look into the deleted folder.
  const std::string root = engine::Assets::Root();
  engine::Assets::SetRoot(tmp / "assets");
  LogCapture log;
  engine::Sprite s = engine::Assets::LoadSprite("bg/bg_1.png");
  // Drops what was loaded under the temporary root, so the placeholder is not handed out for this
  // name later.
  engine::Assets::ClearCache();
  engine::Assets::SetRoot(root);
  // 64 x 64 is the placeholder's size, far from the 8192 the file claims.
  EXPECT_EQ(s.rect.width, 64);
  EXPECT_EQ(s.rect.height, 64);
  EXPECT_EQ(log.Count(), 1) << log.Text();
  EXPECT_TRUE(log.Contains("too large 8192x8192")) << log.Text();
}

}  // namespace
