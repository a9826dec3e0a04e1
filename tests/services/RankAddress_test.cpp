// Which rank server addresses are taken, and the URLs made from them.
#include "services/RankAddress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "vrellib/Helper.h"

using orbit::RankAddress;

namespace {

// A wanted value of nullopt means the address is refused. Accepted ones end in exactly one slash,
// so a relative path can be appended as it is. A query is refused, since an appended path would
// land inside it, and so are a space and a line break, which may not stand in an HTTP request
// target.
TEST(RankAddress, TakesOnlyHttpAddressesAndEndsThemInASlash) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"http://127.0.0.1:8042", "http://127.0.0.1:8042/"},
      {"https://rank.example/", "https://rank.example/"},
      {"http://host/prefix", "http://host/prefix/"},
      {"", std::nullopt},
      {"127.0.0.1:8042", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"ftp://host/", std::nullopt},
      {"http://", std::nullopt},
      {"http:///path", std::nullopt},
      {"http://host/a b", std::nullopt},
      {"http://host/\r\nX: y", std::nullopt},
      {"http://host/?q=1", std::nullopt},
  };
  for (const auto& [url, want] : cases) EXPECT_EQ(RankAddress::Normalize(url), want) << url;
}

TEST(RankAddress, OverrideMakesBothUrls) {
  ASSERT_TRUE(RankAddress::SetOverride("http://127.0.0.1:1"));
  EXPECT_EQ(RankAddress::UploadUrl(), "http://127.0.0.1:1/Rank/Slate042/slate042.php");
  EXPECT_EQ(RankAddress::QueryUrl(), "http://127.0.0.1:1/Rank/Slate042/get_rank_slate042.php?");
  // QueryUrl already ends in a question mark and RankQueryUrl adds "?level=1", so the doubled mark
  // is expected.
  EXPECT_EQ(vrel::Helper::RankQueryUrl(*RankAddress::QueryUrl(), 1),
            "http://127.0.0.1:1/Rank/Slate042/get_rank_slate042.php??level=1");
  EXPECT_FALSE(RankAddress::SetOverride("file:///tmp/x"));
  EXPECT_EQ(RankAddress::Base(), "http://127.0.0.1:1/");  // a refused address changes nothing
  // An empty override is accepted although Normalize refuses an empty address, so SetOverride
  // treats it apart.
  EXPECT_TRUE(RankAddress::SetOverride(""));
}

}  // namespace
