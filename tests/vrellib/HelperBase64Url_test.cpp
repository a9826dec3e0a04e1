// The proof's text form: base64url without padding, every tail length and both
// characters that differ from plain base64.
#include <gtest/gtest.h>

#include "vrellib/Helper.h"

TEST(HelperBase64Url, EncodesEveryTailLengthWithoutPadding) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg"},
      {"fo", "Zm8"},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg"},
      {"fooba", "Zm9vYmE"},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xfb\xff\xbf", 3), "-_-_"},  // '+' and '/' in plain base64
      {std::string("\x00\x00", 2), "AAA"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(vrel::Helper::Base64Url(bytes), text) << text;
}
