/*
 * Checks the subject and body of a share message for app settings and device languages chosen case
 * by case. Start makes a run with an assets folder of its own and writes the settings file there
 * if the case has one. The caller holds the returned run while it asks for the texts, as these
 * calls take no run as an argument. The last test uses a default run instead, and so the settings
 * the game ships with.
 */
#include "screens/ShareText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "vrellib/ServiceRun.h"

using orbit::ShareText;
using vreltest::ServiceRun;

namespace {

// An app settings record of our own: none, or the text given.
struct Build {
  std::optional<std::string> appInfo;
  std::string language = "en";
};

class ShareTextTest : public ::testing::Test {
 protected:
  std::unique_ptr<ServiceRun> Start(const Build& build) {
    auto run = std::make_unique<ServiceRun>(ServiceRun::Def{.language = build.language, .ownAssets = true});
    // The stream is a temporary: it is flushed and closed at the end of this statement, before a
    // text is asked for.
    if (build.appInfo) std::ofstream(run->AssetsDir() + "/AppInfo.json") << *build.appInfo;
    return run;
  }
};

TEST_F(ShareTextTest, TheSubjectIsTheTitleOfTheBuildInTheDeviceLanguage) {
  const std::string titles = R"({"title_zh": "跃迁", "title_en": "Leap", "package_name": "com.x"})";
  struct Case {
    const char* name;
    Build build;
    const char* subject;
    const char* warning;  // null: none
  };
  const Case cases[] = {
      {"English", {titles, "en"}, "Leap", nullptr},
      {"Chinese", {titles, "zh"}, "跃迁", nullptr},
      {"no AppInfo", {std::nullopt, "en"}, ShareText::kDefaultTitleEn, "share: no AppInfo"},
      {"no AppInfo, Chinese", {std::nullopt, "zh"}, ShareText::kDefaultTitleZh, "share: no AppInfo"},
      {"no title fields", {R"({"package_name": "com.x"})", "en"}, ShareText::kDefaultTitleEn, nullptr},
      {"a title of the wrong type", {R"({"title_en": 5, "title_zh": "跃迁"})", "en"}, ShareText::kDefaultTitleEn,
       "wrong type, default kept: title_en"},
      {"not JSON", {"title_en = Leap", "en"}, ShareText::kDefaultTitleEn, "share: no AppInfo"},
  };
  for (const Case& c : cases) {
    auto run = Start(c.build);
    // Capturing begins after Start, so lines logged by the set-up do not count where the case
    // expects none.
    engine::LogCapture log;
    EXPECT_EQ(ShareText::Subject(), c.subject) << c.name;
    if (c.warning) EXPECT_TRUE(log.Contains(c.warning)) << c.name << "\n" << log.Text();
    else EXPECT_EQ(log.Count(), 0) << c.name << "\n" << log.Text();
  }
}

TEST_F(ShareTextTest, TheBodyChallengesWithScoreAndRankThenGivesTheDownloadLink) {
  const std::string info = R"({"package_name": "com.x", "taptap_id": "77", "androidStore": "Google"})";
  struct Case {
    const char* name;
    Build build;
    const char* body;
  };
  // The link follows the language: English builds it from package_name, Chinese from taptap_id.
  // Without settings the text ends right after the rank.
  const Case cases[] = {
      {"English", {info, "en"},
       "Can You Win Me ? My Score id 37, Rank is 12 download:https://play.google.com/store/apps/details?id=com.x"},
      {"Chinese", {info, "zh"}, "你能在这个游戏中赢过我吗？我分数是:37,排名是:12 下载地址:https://www.taptap.com/app/77"},
      {"no AppInfo: no link to give", {std::nullopt, "en"}, "Can You Win Me ? My Score id 37, Rank is 12"},
  };
  for (const Case& c : cases) {
    auto run = Start(c.build);
    EXPECT_EQ(ShareText::Body(37, "12"), c.body) << c.name;
  }
}

TEST_F(ShareTextTest, TheShippedBuildNamesTheGame) {
  ServiceRun run;
  EXPECT_EQ(ShareText::Subject(), "Orbit Leap");
  EXPECT_NE(ShareText::Body(5, "100").find(" download:https://"), std::string::npos);
}

}  // namespace
