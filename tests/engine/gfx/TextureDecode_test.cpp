// A PNG decoded a row at a time (and scaled as it comes) gives the same pixels as the whole
// decode through SDL_image: the game's own pictures at the scales it loads them, and the other
// PNG pixel kinds a file may hold; a broken file fails the same way.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/gfx/Texture.h"
#include "play/PlayFixture.h"
#include "support/TempFolder.h"

namespace {

// Side limit handed to both decoders in the comparisons. The broken-file test passes 512 instead
// to reach the too-large error.
constexpr int kMaxSize = 8192;

// Compares the two decodes field by field and then byte by byte. An ASSERT here leaves only this
// helper, so the calling loop goes on to its remaining files and scales.
void ExpectSame(const engine::Texture::Decoded& rows, const engine::Texture::Decoded& whole, const std::string& what) {
  ASSERT_TRUE(rows.error.empty()) << what << ": " << rows.error;
  ASSERT_TRUE(whole.error.empty()) << what << ": " << whole.error;
  EXPECT_EQ(rows.width, whole.width) << what;
  EXPECT_EQ(rows.height, whole.height) << what;
  EXPECT_EQ(rows.logicalWidth, whole.logicalWidth) << what;
  EXPECT_EQ(rows.logicalHeight, whole.logicalHeight) << what;
  EXPECT_EQ(rows.opaque, whole.opaque) << what;
  size_t bytes = size_t(rows.width) * size_t(rows.height) * 4;
  // Proves that the row path really ran: a decode holding an SDL surface would mean the whole
  // decode was being compared with itself.
  ASSERT_EQ(rows.surface, nullptr) << what << ": the row decode holds its own pixels";
  ASSERT_EQ(rows.packed.size(), bytes) << what;
  const uint8_t* a = rows.Pixels();
  const uint8_t* b = whole.Pixels();
  // Differences are counted and only the first position is kept, so a bad decode gives one message
  // and not one per byte. If nothing differs, first stays at the buffer's end.
  size_t differ = 0, first = bytes;
  for (size_t i = 0; i < bytes; ++i)
    if (a[i] != b[i] && differ++ == 0) first = i;
  EXPECT_EQ(differ, 0u) << what << ": first at byte " << first;
}

TEST(TextureDecodeTest, TheGamesPicturesMatchTheWholeDecodeAtEveryScaleTheyAreLoadedAt) {
  const std::string root = playtest::AssetsDir() + "/";
  // Opaque RGB art (backgrounds, advert cards, the wall) and RGBA sprites; the scales of a
  // 450x800 and a 720x1280 screen, a small one, and full size.
  const char* const files[] = {"bg/bg_1.png", "ads/card_2.png", "sprites/wall.png", "ui/panel.png", "hero/ship_1.png"};
  const float scales[] = {1.f, 0.65f, 0.625f, 0.5f, 0.3f, 0.f};
  for (const char* file : files)
    for (float scale : scales) {
      // Names the file and scale in every message, since all the combinations run inside one test.
      std::string what = std::string(file) + " at " + std::to_string(scale);
      ExpectSame(engine::Texture::Decode(root + file, scale, kMaxSize),
                 engine::Texture::DecodeWhole(root + file, scale, kMaxSize), what);
    }
}

// A minimal PNG writer: one IDAT, filter 0 on every row.
std::string Chunk(const char* type, const std::string& data) {
  // Builds length, type, data and checksum in that order. The numbers go out high byte first: a
  // 13-byte body has the length bytes 0, 0, 0, 13.
  std::string out;
  uint32_t n = uint32_t(data.size());
  for (int s = 24; s >= 0; s -= 8) out.push_back(char((n >> s) & 0xFF));
  std::string body = std::string(type, 4) + data;
  out += body;
  // The checksum covers the type and the data but not the length, which is why those two are
  // joined in body first.
  uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
  for (int s = 24; s >= 0; s -= 8) out.push_back(char((crc >> s) & 0xFF));
  return out;
}

// The rows must already hold their filter bytes and be packed for the given depth and colour type;
// nothing here checks that they fit. Chunks passed in extra land between IHDR and IDAT, where a
// palette has to be.
std::string Png(int width, int height, int depth, int type, const std::vector<uint8_t>& rows,
                const std::string& extra = "") {
  std::string ihdr;
  for (uint32_t v : {uint32_t(width), uint32_t(height)})
    for (int s = 24; s >= 0; s -= 8) ihdr.push_back(char((v >> s) & 0xFF));
  // Added as a list of chars, so the zero bytes are kept; a C string would end at the first of
  // them. The three zeros select the standard compression, the standard filtering and no
  // interlacing.
  ihdr += {char(depth), char(type), 0, 0, 0};
  // The buffer starts at zlib's worst case. compress then writes the real length into size, and
  // the resize below cuts the unused tail so it doesn't end up inside IDAT.
  uLongf size = compressBound(uLong(rows.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, rows.data(), uLong(rows.size()));
  packed.resize(size);
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + extra + Chunk("IDAT", packed) + Chunk("IEND", "");
}

// Rows of `bytesPerRow` made by f(x byte, y), each after its filter byte.
template <typename F>
std::vector<uint8_t> Rows(int height, int bytesPerRow, F f) {
  // For 37 bytes per row and 23 rows this gives 23 * 38 = 874 bytes, one extra per row for the
  // filter.
  std::vector<uint8_t> out;
  for (int y = 0; y < height; ++y) {
    out.push_back(0);
    for (int i = 0; i < bytesPerRow; ++i) out.push_back(uint8_t(f(i, y)));
  }
  return out;
}

TEST(TextureDecodeTest, OtherPixelKindsComeOutAsTheWholeDecodeGivesThem) {
  enginetest::TempFolder temp;
  // Both sizes are odd, so halving leaves a remainder and the packed rows end inside a byte. At 2
  // bits, 37 pixels need 74 bits, and (74 + 7) / 8 gives 10 bytes; at 4 bits, 148 bits give 19.
  const int w = 37, h = 23;
  // A fixed pattern that changes along both axes, so swapped rows, columns or channels would show
  // up as differing bytes.
  auto wave = [](int i, int y) { return (i * 37 + y * 91 + (i * y) % 13) & 0xFF; };
  // Sixteen entries cover every value 4 bits can hold, so no index made by the pattern can fall
  // outside the palette.
  std::string palette, alphas;
  for (int i = 0; i < 16; ++i) palette += {char(i * 16), char(255 - i * 16), char(i * 5)};
  alphas += {char(0)};  // index 0 see-through, the rest opaque
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"gray8", Png(w, h, 8, 0, Rows(h, w, wave))},
      {"gray_alpha8", Png(w, h, 8, 4, Rows(h, w * 2, wave))},
      {"gray2", Png(w, h, 2, 0, Rows(h, (w * 2 + 7) / 8, wave))},
      {"rgb16", Png(w, h, 16, 2, Rows(h, w * 6, wave))},
      {"rgba16", Png(w, h, 16, 6, Rows(h, w * 8, wave))},
      {"rgba8", Png(w, h, 8, 6, Rows(h, w * 4, wave))},
      {"palette4_trns", Png(w, h, 4, 3, Rows(h, (w * 4 + 7) / 8, wave), Chunk("PLTE", palette) + Chunk("tRNS", alphas))},
  };
  for (const Case& c : cases) {
    std::string path = temp / (std::string(c.name) + ".png");
    enginetest::WriteFile(path, c.bytes);
    // Full size checks the conversion of each pixel kind alone; the smaller scales add the
    // averaging done while rows arrive.
    for (float scale : {1.f, 0.5f, 0.3f})
      ExpectSame(engine::Texture::Decode(path, scale, kMaxSize), engine::Texture::DecodeWhole(path, scale, kMaxSize),
                 std::string(c.name) + " at " + std::to_string(scale));
  }
}

TEST(TextureDecodeTest, ABrokenFileFailsWithItsReasonAndNoPixels) {
  enginetest::TempFolder temp;
  std::ifstream in(playtest::AssetsDir() + "/bg/bg_2.png", std::ios::binary);
  std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // If the picture can't be opened, the string is empty and the test stops here instead of cutting
  // up nothing.
  ASSERT_GT(whole.size(), 1000u);
  // Three kinds of damage: a file cut in half, one that ends after the 8-byte signature and the
  // 25-byte IHDR chunk (33 bytes), and one with 5000 bytes overwritten from offset 100 on while
  // its length stays the same.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"truncated", whole.substr(0, whole.size() / 2)},
      {"header_only", whole.substr(0, 33)},
      {"scrambled", whole.substr(0, 100) + std::string(5000, '\x5a') + whole.substr(5100)},
  };
  for (const Case& c : cases) {
    std::string path = temp / (std::string(c.name) + ".png");
    enginetest::WriteFile(path, c.bytes);
    engine::Texture::Decoded d = engine::Texture::Decode(path, 0.65f, kMaxSize);
    EXPECT_NE(d.error.find("texture load-failed " + path), std::string::npos) << c.name << ": " << d.error;
    // Pixels can be held in either place, so both must be empty; rows decoded before the damage
    // was met must not be handed out.
    EXPECT_TRUE(d.packed.empty() && !d.surface) << c.name;
  }
  // An intact file this time, so the limit of 512 is the only cause of the error.
  engine::Texture::Decoded big = engine::Texture::Decode(playtest::AssetsDir() + "/bg/bg_2.png", 1.f, 512);
  EXPECT_NE(big.error.find("texture too-large"), std::string::npos) << big.error;
}

}  // namespace
