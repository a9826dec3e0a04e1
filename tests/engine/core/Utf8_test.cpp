/*
 * Checks that UTF-8 text decodes to the right code points, that malformed bytes turn into
 * replacements without losing the valid text after them, and that counting goes by code point.
 */
#include "engine/core/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

std::vector<char32_t> Decode(std::string_view text) {
  std::vector<char32_t> out;
  // Next moves the offset itself; the loop ends only because each call advances, on bad bytes too.
  for (size_t at = 0; at < text.size();) out.push_back(Utf8::Next(text, at));
  return out;
}

struct Utf8Case {
  const char* label;
  std::string input;
  std::vector<char32_t> expected;
};

class Utf8Decode : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decode, DecodesOrReplaces) {
  EXPECT_EQ(Decode(GetParam().input), GetParam().expected) << GetParam().label;
}

constexpr char32_t R = Utf8::kReplacement;

// Overlong C0 AF would carry 0x2F, a slash, and ED A0 80 would carry the surrogate 0xD800.
// Literals such as "\x80" "a" are split because a hex escape would swallow the a as another digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decode,
    ::testing::Values(
        Utf8Case{"ascii", "Ab\n", {'A', 'b', '\n'}},
        Utf8Case{"two-byte", "\xC3\xA9", {0xE9}},
        Utf8Case{"three-byte chinese", "\xE4\xB8\xAD\xE6\x96\x87", {0x4E2D, 0x6587}},
        Utf8Case{"four-byte", "\xF0\x9F\x98\x80", {0x1F600}},
        Utf8Case{"highest code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
        // Each bad byte becomes one replacement and decoding picks up at the next lead byte.
        Utf8Case{"stray continuation", "\x80" "a", {R, 'a'}},
        Utf8Case{"truncated at end", "a\xE4\xB8", {'a', R, R}},
        Utf8Case{"lead without continuation", "\xE4" "ab", {R, 'a', 'b'}},
        Utf8Case{"overlong slash", "\xC0\xAF", {R, R}},
        Utf8Case{"surrogate", "\xED\xA0\x80", {R, R, R}},
        Utf8Case{"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        Utf8Case{"invalid lead 0xFF", "\xFF", {R}}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "two-byte" becomes
      // "two_byte"; labels must stay distinct after this.
      std::string name = info.param.label;
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(Utf8, CountsCodePointsNotBytes) {
  EXPECT_EQ(Utf8::CountCodePoints(""), 0u);
  EXPECT_EQ(Utf8::CountCodePoints("a\xE4\xB8\xAD"), 2u);
}

}  // namespace
}  // namespace engine
