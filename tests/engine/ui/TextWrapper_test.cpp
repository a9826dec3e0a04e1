/*
 * Pins which code points count as CJK: ideographs, kana, Hangul and wide punctuation, but not é or
 * a dash.
 */
#include "engine/ui/TextWrapper.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(TextWrapper, CjkRanges) {
  for (char32_t cp : {U'\x4E2D', U'\x3002', U'\x3042', U'\xAC00', U'\xFF01'}) EXPECT_TRUE(TextWrapper::IsCjk(cp)) << uint32_t(cp);
  for (char32_t cp : {U'a', U' ', U'\x00E9', U'\x2014'}) EXPECT_FALSE(TextWrapper::IsCjk(cp)) << uint32_t(cp);
}

}  // namespace
}  // namespace engine
