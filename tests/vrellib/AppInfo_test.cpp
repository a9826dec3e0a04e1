/*
 * Checks how the app record is read from assets/AppInfo.json, how it falls back on bad input, and
 * which links it builds. Each test works in its own temporary folder. A ServiceHost made over that
 * folder becomes the current set of services, and AppInfo then finds both the file and the
 * language through it. FromText and Load give a fresh record per call, while Get keeps one for the
 * length of a run, so a test of Get must replace the host before a changed file shows.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/services/ServiceHost.h"
#include "vrellib/AppInfo.h"

using vrel::AppInfo;

namespace {

class AppInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id plus test name keeps the folders apart when several test processes run at the
    // same time.
    dir = std::filesystem::temp_directory_path() / ("appinfo-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "assets");
    std::filesystem::create_directories(dir / "data");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::unique_ptr<engine::ServiceHost> Host(const std::string& lang) {
    return std::make_unique<engine::ServiceHost>(engine::ServiceHostDef{
        .assetsDir = (dir / "assets").string(), .dataDir = (dir / "data").string(), .language = lang,
        .openUrls = false});
  }
  // Opening the stream truncates the file, so a second Write replaces the record instead of adding
  // to it.
  void Write(const std::string& text) { std::ofstream(dir / "assets/AppInfo.json") << text; }
  std::filesystem::path dir;
};

// The store is looked at first: Amazon gives the same link for zh and en. For Google the language
// decides, so zh leads to the taptap_id link and en to the package_name link.
TEST_F(AppInfoTest, ShareLinkFollowsStoreThenLanguage) {
  struct Case {
    const char* store;
    const char* lang;
    const char* expected;
  } cases[] = {
      {"Amazon", "zh", "http://www.amazon.com/gp/mas/dl/android?p=com.x"},
      {"Amazon", "en", "http://www.amazon.com/gp/mas/dl/android?p=com.x"},
      {"Taptap", "zh", "https://www.taptap.com/app/77"},
      {"Smartism", "en", "https://play.google.com/store/apps/details?id=com.x"},
      {"Cool", "zh", "https://www.taptap.com/app/77"},
      {"Google", "zh", "https://www.taptap.com/app/77"},
      {"Google", "en", "https://play.google.com/store/apps/details?id=com.x"},
  };
  for (const Case& c : cases) {
    auto host = Host(c.lang);
    auto info = AppInfo::FromText(std::string(R"({"package_name":"com.x","taptap_id":"77","androidStore":")") +
                                  c.store + "\"}");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->SHARE_URL(), c.expected) << c.store << " " << c.lang;
  }
}

TEST_F(AppInfoTest, LinksAreBuiltFromIdsWithoutEncoding) {
  auto host = Host("en");
  auto info = AppInfo::FromText(R"({"package_name":"com.a b","apple_id":"42"})");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->PLAYSTORE_LINK(), "market://details?id=com.a b");
  EXPECT_EQ(info->APPLE_URL(), "https://apps.apple.com/app/id42");
  EXPECT_EQ(info->APPLE_STORE_URL(), "itms-apps://apps.apple.com/app/id42");
  EXPECT_EQ(info->SOCIAL_LINK(), info->facebookLink);
  // Making a second host switches the language for the record already held. The link is worked out
  // at each call, so the same info now answers with the other one.
  auto zh = Host("zh");
  EXPECT_EQ(info->SOCIAL_LINK(), info->WEIBO_LINK);
}

TEST_F(AppInfoTest, MissingResourceGivesNoneAndWrongTypesKeepDefaults) {
  auto host = Host("en");
  EXPECT_FALSE(AppInfo::Load()) << "a build without the resource";
  // Three fields have unusable values and each logs one line, hence the count of 3 below. The
  // valid apple_id after them is still read.
  Write(R"({"no_use_ads": "yes", "package_name": 7, "androidStore": 9, "apple_id": "5"})");
  engine::LogCapture log;
  auto info = AppInfo::Load();
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->no_use_ads);
  EXPECT_EQ(info->package_name, "");
  EXPECT_EQ(info->androidStore, AppInfo::AndroidStore::Google);
  EXPECT_EQ(info->apple_id, "5");
  EXPECT_EQ(log.Count(), 3) << log.Text();
  Write("not json at all");
  EXPECT_FALSE(AppInfo::Load());
}

TEST_F(AppInfoTest, ARunReadsTheRecordOnceAndHandsOutTheSame) {
  // Damaged and wrongly typed, with a 2 MB id: once read, asking again costs nothing and logs nothing.
  const std::string huge(2 << 20, 'x');
  // Two faults are logged on the first read: the numeric package_name and the unknown store name
  // "Moon".
  Write(R"({"no_use_ads": true, "package_name": 7, "androidStore": "Moon", "apple_id": ")" + huge + R"("})");
  auto host = Host("en");
  engine::LogCapture log;
  const AppInfo* first = AppInfo::Get();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->no_use_ads);
  EXPECT_EQ(first->apple_id.size(), huge.size());
  EXPECT_EQ(log.Count(), 2) << log.Text();
  // The file changes under a running game: the run keeps what it read.
  Write(R"({"no_use_ads": false})");
  for (int frame = 0; frame < 1500; ++frame) ASSERT_EQ(AppInfo::Get(), first) << frame;
  EXPECT_EQ(log.Count(), 2);
  EXPECT_TRUE(first->no_use_ads);

  // A new run (new services) reads the resource afresh; so does one without it, and gets none.
  host.reset();
  // The old host is released before the new one is made, and that change of services is what makes
  // Get read the file again.
  auto next = Host("en");
  ASSERT_NE(AppInfo::Get(), nullptr);
  EXPECT_FALSE(AppInfo::Get()->no_use_ads);
  next.reset();
  std::filesystem::remove(dir / "assets/AppInfo.json");
  auto bare = Host("en");
  EXPECT_EQ(AppInfo::Get(), nullptr);
}

// Runs on the real assets folder, taken from ORBIT_ASSETS or else "assets" under the working
// directory. The data folder stays temporary, so the run writes no saves beside the assets.
TEST_F(AppInfoTest, ShippedFileReadsCleanly) {
  auto host = std::make_unique<engine::ServiceHost>(engine::ServiceHostDef{
      .assetsDir = std::getenv("ORBIT_ASSETS") ? std::getenv("ORBIT_ASSETS") : "assets",
      .dataDir = (dir / "data").string(),
      .openUrls = false});
  engine::LogCapture log;
  auto info = AppInfo::Load();
  ASSERT_TRUE(info);
  EXPECT_FALSE(log.Contains("wrong type")) << log.Text();
  EXPECT_EQ(info->first_scene_name, "Scene");
  EXPECT_FALSE(info->package_name.empty());
}

}  // namespace
