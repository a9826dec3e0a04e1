/*
 * Runs one table through decoder, length function and encoder so that all three must agree on
 * every row, then feeds the decoder spellings it has to refuse.
 */
#include "Base64Url.h"

#include <gtest/gtest.h>

namespace orbit::server {
namespace {

TEST(Base64Url, DecodesWhatTheClientEncodesAndEncodesTheSame) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},         {"Zg", "f"},         {"Zm8", "fo"},
      {"Zm9v", "foo"},  {"Zm9vYmE", "fooba"}, {"-_-_", std::string("\xfb\xff\xbf", 3)},
      {"AAA", std::string(2, '\0')},
  };
  for (const auto& [text, bytes] : cases) {
    auto decoded = DecodeBase64Url(text);
    ASSERT_TRUE(decoded) << text;
    EXPECT_EQ(*decoded, bytes) << text;
    EXPECT_EQ(Base64UrlLength(bytes.size()), text.size()) << text;
    EXPECT_EQ(EncodeBase64Url(bytes), text) << text;
  }
}

TEST(Base64Url, RefusesPaddingOtherAlphabetsAndImpossibleLengths) {
  // Zh and Zm9 have possible lengths but set leftover bits: h is 100001, where Zg ends in 100000
  // and is the one spelling of f.
  for (const char* text : {"Zg==", "Zm8=", "+/+/", "Zm 9v", "Z", "Zm9vY", "Zh", "Zm9", "\xc3\xa9"}) {
    EXPECT_FALSE(DecodeBase64Url(text)) << text;
  }
}

}  // namespace
}  // namespace orbit::server
