#include "engine/services/internal/GameServices.h"

#include "engine/core/Log.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>

using engine::GameServices;
using engine::LogCapture;
using enginetest::Exists;
using enginetest::ReadFile;
using enginetest::TempFolder;
using enginetest::WriteFile;

namespace {

TEST(GameServices, SignInThenAchievementsPersist) {
  TempFolder tmp;
  std::string id;
  {
    GameServices services(tmp.Path(), {.userName = "Ace"});
    EXPECT_FALSE(services.HasLogin());
    std::optional<bool> result;
    services.Login([&](bool ok) { result = ok; });
    EXPECT_EQ(result, true);
    EXPECT_TRUE(services.HasLogin());
    id = services.UserId();
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(services.UserName(), "Ace");

    std::optional<bool> reported;
    services.ReportProgress("achievement_welcome", 100, [&](bool ok) { reported = ok; });
    EXPECT_EQ(reported, true);
    services.ReportProgress("achievement_greate", 40, {});  // empty callback is fine
    EXPECT_TRUE(services.IsUnlocked("achievement_welcome"));
    EXPECT_FALSE(services.IsUnlocked("achievement_greate"));
    // Reported again at a later crash, or lower: never locks again.
    services.ReportProgress("achievement_welcome", 10, {});
    EXPECT_TRUE(services.IsUnlocked("achievement_welcome"));
  }
  GameServices services(tmp.Path());
  EXPECT_TRUE(services.IsUnlocked("achievement_welcome"));
  EXPECT_DOUBLE_EQ(services.Progress("achievement_greate"), 40);
  services.Login({});
  EXPECT_EQ(services.UserId(), id);  // the same local user after a restart
}

TEST(GameServices, OfflineSignInFailsAndNothingIsReported) {
  TempFolder tmp;
  GameServices services(tmp.Path(), {.offline = true});
  std::optional<bool> result;
  services.Login([&](bool ok) { result = ok; });
  EXPECT_EQ(result, false);
  EXPECT_FALSE(services.HasLogin());
  EXPECT_TRUE(services.UserId().empty());
  std::optional<bool> reported;
  services.ReportProgress("achievement_perfect", 100, [&](bool ok) { reported = ok; });
  EXPECT_EQ(reported, false);
  EXPECT_FALSE(services.IsUnlocked("achievement_perfect"));
  EXPECT_FALSE(Exists(tmp / GameServices::kFileName));

  services.SetOffline(false);
  services.Login({});
  EXPECT_TRUE(services.HasLogin());
}

TEST(GameServices, DamagedFileIsKeptAside) {
  TempFolder tmp;
  WriteFile(tmp / GameServices::kFileName, "{\"achievements\": ");
  LogCapture log;
  GameServices services(tmp.Path());
  EXPECT_EQ(log.Count(), 1) << log.Text();
  EXPECT_TRUE(log.Contains("kept as"));
  services.Login({});
  services.ReportProgress("a", 100, {});
  GameServices reloaded(tmp.Path());
  EXPECT_TRUE(reloaded.IsUnlocked("a"));
}

}  // namespace
