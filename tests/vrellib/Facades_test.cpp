/*
 * Tests two facades over the engine services: one that forwards analytics to two services, and one
 * that signs in and reports achievements. The analytics tests put a recording object into the
 * current Services before the facade is first fetched, because fetching it already sends the start
 * event. The sign-in tests use the host's own game services, online and offline, and then a
 * process state with no services at all. The facades are singletons, so the order of setup and
 * first use matters throughout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/internal/GameServices.h"
#include "engine/services/IAnalytics.h"
#include "engine/services/ICustomEvents.h"
#include "engine/services/ServiceHost.h"
#include "engine/services/Services.h"
#include "vrellib/AnalyticsManager.h"
#include "vrellib/GameCenter.h"
#include "vrellib/ServiceRun.h"

using vreltest::ServiceRun;

namespace {

// Both analytics services write into one journal, so the order across them shows.
struct Journal : engine::IAnalytics, engine::ICustomEvents {
  // Lines in order of arrival. Events record the number of parameters and not their contents.
  std::vector<std::string> calls;
  void LogEvent(std::string_view name, const std::vector<engine::AnalyticsParameter>& parameters) override {
    calls.push_back("sdk event " + std::string(name) + " " + std::to_string(parameters.size()));
  }
  // Has no service prefix, so an id passed to both services appears as two equal lines, as the
  // expected list shows.
  void SetUserId(std::string_view id) override { calls.push_back("user " + std::string(id)); }
  void SetUserProperty(std::string_view name, std::string_view value) override {
    calls.push_back("sdk property " + std::string(name) + "=" + std::string(value));
  }
  void Event(std::string_view name, const Values& values) override {
    calls.push_back("custom event " + std::string(name) + " " + std::to_string(values.size()));
  }
};

TEST(AnalyticsManager, FirstUseSendsTheStartToBothServicesOnce) {
  ServiceRun run;
  Journal journal;
  engine::Services& s = engine::Services::Current();
  // Both pointers lead to the same journal and must be set before the first GetInstance below, or
  // the start event would go elsewhere.
  s.analytics = &journal;
  s.customEvents = &journal;
  vrel::AnalyticsManager* manager = vrel::AnalyticsManager::GetInstance();
  // A second fetch returns the same object and sends no second GameStart, which the full
  // comparison at the end confirms.
  EXPECT_EQ(vrel::AnalyticsManager::GetInstance(), manager);
  manager->Log("ClickMoreGame");
  manager->SetUserID("2017_03_05_14_07_09");
  manager->SetUserProperty("plane", "3");
  const std::vector<std::string> expected = {
      "custom event GameStart:Google 0", "sdk event GameStart:Google 0",
      "custom event ClickMoreGame 0",    "sdk event ClickMoreGame 0",
      "user 2017_03_05_14_07_09",        "user 2017_03_05_14_07_09",
      "sdk property plane=3",
  };
  EXPECT_EQ(journal.calls, expected);
}

// The store may be given by name or by number: 4 reads as Amazon. Without a record the event falls
// back to Google. The file has to be in place before GetInstance, and analytics is null so that
// the custom service is shown to work alone.
TEST(AnalyticsManager, TheStartNamesTheBuildsStore) {
  struct Case {
    const char* appInfo;  // nullptr: the build has none
    const char* event;
  };
  const Case cases[] = {
      {"{\"androidStore\": \"Taptap\"}", "custom event GameStart:Taptap 0"},
      {"{\"androidStore\": 4}", "custom event GameStart:Amazon 0"},
      {nullptr, "custom event GameStart:Google 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    ServiceRun run({.ownAssets = true});
    if (c.appInfo) enginetest::WriteFile(run.AssetsDir() + "/AppInfo.json", c.appInfo);
    Journal journal;
    engine::Services::Current().customEvents = &journal;
    engine::Services::Current().analytics = nullptr;
    vrel::AnalyticsManager::GetInstance();
    EXPECT_EQ(journal.calls, std::vector<std::string>{c.event});
  }
}

TEST(GameCenter, SignInDecidesWhetherAchievementsAreReported) {
  struct Case {
    bool offline;
    bool signedIn;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.offline ? "offline" : "online");
    ServiceRun run({.gameServicesOffline = c.offline});
    vrel::GameCenter* center = vrel::GameCenter::Instance();
    EXPECT_FALSE(center->HasLogin());
    std::vector<bool> results;
    center->Login([&](bool ok) { results.push_back(ok); });
    // Checked straight after Login, so the answer must arrive before the call returns, and exactly
    // once.
    EXPECT_EQ(results, std::vector<bool>{c.signedIn});
    EXPECT_EQ(center->HasLogin(), c.signedIn);
    EXPECT_EQ(center->UserName().empty(), !c.signedIn);
    center->ReportProgress("achievement_welcome", nullptr);  // an empty callback is fine
    // Offline, the report is dropped: the achievement stays locked and nothing fails.
    EXPECT_EQ(run.host().gameServices().IsUnlocked("achievement_welcome"), c.signedIn);
  }
}

TEST(GameCenter, WithoutGameServicesSignInEndsFalse) {
  // Guards the precondition: no ServiceRun is alive here, so there must be no services left over
  // from an earlier test.
  ASSERT_EQ(engine::Services::Current().gameServices, nullptr);
  // Drops an instance that an earlier test may have left; the reset at the end does the same for
  // the tests that follow.
  vrel::GameCenter::ResetInstance();
  std::vector<bool> results;
  vrel::GameCenter::Instance()->Login([&](bool ok) { results.push_back(ok); });
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(vrel::GameCenter::Instance()->HasLogin());
  vrel::GameCenter::ResetInstance();
}

}  // namespace
