/*
 * Checks a local sign-in and achievement store that keeps its state in one file. Login and report
 * callbacks have run by the time the call returns, so results are read on the next line. A second
 * object on the same folder stands for a restart and shows what was really stored. With a file
 * writer attached, storing moves to its thread, and the tests pause and drain it to see what is
 * queued.
 */
#include "engine/services/internal/GameServices.h"

#include "engine/core/Log.h"
#include "engine/services/FileWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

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
    // Stays empty if the callback is never called, which a plain bool could not tell from false.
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
    // Progress of 40 is stored but does not unlock; 100 does.
    EXPECT_FALSE(services.IsUnlocked("achievement_greate"));
    // Reported again at a later crash, or lower: never locks again.
    services.ReportProgress("achievement_welcome", 10, {});
    EXPECT_TRUE(services.IsUnlocked("achievement_welcome"));
  }
  GameServices services(tmp.Path());
  // Read before any login: progress comes from the file, not from signing in.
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
  // Neither the failed login nor the refused report may create the file.
  EXPECT_FALSE(Exists(tmp / GameServices::kFileName));

  services.SetOffline(false);
  services.Login({});
  EXPECT_TRUE(services.HasLogin());
}

TEST(GameServices, DamagedFileIsKeptAside) {
  TempFolder tmp;
  // JSON cut off in the middle, as an interrupted write could leave it.
  WriteFile(tmp / GameServices::kFileName, "{\"achievements\": ");
  LogCapture log;
  GameServices services(tmp.Path());
  EXPECT_EQ(log.Count(), 1) << log.Text();
  EXPECT_TRUE(log.Contains("kept as"));
  services.Login({});
  services.ReportProgress("a", 100, {});
  // Shows that progress is stored again after the damaged file was set aside.
  GameServices reloaded(tmp.Path());
  EXPECT_TRUE(reloaded.IsUnlocked("a"));
}

// Through the file writer a report costs the frame no disk write; a report that changes
// nothing queues none; what is stored is the same file a restart reads.
TEST(GameServices, ReportsStoreOffTheFrameAndOnlyWhenProgressGrows) {
  TempFolder tmp;
  // Declared before the services, so it is destroyed after them and their pointer to it stays
  // valid.
  engine::FileWriter writer;
  {
    GameServices services(tmp.Path());
    services.WriteThrough(&writer);
    services.Login({});
    while (!writer.Idle()) std::this_thread::yield();
    // The queue is empty by now, so the next job can only come from the report. Paused, it cannot
    // finish before the checks.
    writer.Pause();
    std::optional<bool> reported;
    services.ReportProgress("achievement_welcome", 100, [&](bool ok) { reported = ok; });
    // The callback answers from memory, before anything reaches the disk.
    EXPECT_EQ(reported, true);
    EXPECT_FALSE(writer.Idle()) << "the store waits on the writer's thread";
    EXPECT_FALSE(ReadFile(tmp / GameServices::kFileName).find("achievement_welcome") != std::string::npos);
    writer.Resume();
    while (!writer.Idle()) std::this_thread::yield();

    // Paused again so that a needless job would stay queued and be seen; a running thread might
    // finish it before Idle is asked.
    writer.Pause();
    // The same value and a lower one: both are answered with true, though neither changes the
    // stored 100.
    for (double again : {100.0, 50.0}) {
      reported.reset();
      services.ReportProgress("achievement_welcome", again, [&](bool ok) { reported = ok; });
      EXPECT_EQ(reported, true);
      EXPECT_TRUE(writer.Idle()) << "unlocked already: nothing to store for " << again;
    }
    writer.Resume();
  }
  GameServices reloaded(tmp.Path());
  EXPECT_TRUE(reloaded.IsUnlocked("achievement_welcome"));
}

}  // namespace
