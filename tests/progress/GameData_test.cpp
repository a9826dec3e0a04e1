/*
 * Checks the progress record: what a first start holds, what a finished game adds and unlocks,
 * which plane is chosen, and what reaches the disk. Starting values are written through
 * vrel::GameIO before GameData::GetInstance builds the record, so a test that changes them again
 * calls ResetInstance first. Results are read both from the live record and from a separate
 * Settings over the data folder. The clock, the id digits and the record are static, so the
 * fixture sets and clears them around each test.
 */
#include "progress/GameData.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/FileWriter.h"
#include "engine/services/Services.h"
#include "engine/services/Settings.h"

#include <chrono>
#include <thread>
#include "vrellib/GameData.h"
#include "vrellib/GameIO.h"
#include "vrellib/ServiceRun.h"

using orbit::GameData;
using vreltest::ServiceRun;

namespace {

const std::string kPlane = GameData::kPlaneNotice;
const std::string kEnvironment = GameData::kEnvironmentNotice;

// A run whose records load afresh on each start, on a clock fixed at 2017-03-05 14:07:09.
class GameDataTest : public testing::Test {
 protected:
  GameDataTest() {
    std::tm t{};
    // A tm counts years from 1900 and months from 0, so 117 and 2 stand for March 2017.
    t.tm_year = 2017 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_sec = 9;
    // The lambda copies t because it is called after the constructor's local is gone.
    vrel::GameData::utcNow = [t] { return t; };
    vrel::GameData::idDigits = [] { return 4821u; };
    GameData::ResetInstance();
  }
  ~GameDataTest() override {
    // These hooks are static and would otherwise carry over into the next test.
    vrel::GameData::utcNow = nullptr;
    vrel::GameData::idDigits = nullptr;
    GameData::ResetInstance();
  }
  void Restart() {
    // The run restarts first, so the record built by the next GetInstance reads from the new run.
    run.Restart();
    GameData::ResetInstance();
  }
  // The end-of-game save is written on the file-writer thread: read once it has landed.
  engine::Settings OnDisk() const {
    // Without a file writer there is nothing to wait for; with one, the loop has no time limit.
    if (engine::FileWriter* writer = engine::Services::Current().fileWriter)
      while (!writer->Idle()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return engine::Settings(run.DataDir());
  }

  ServiceRun run;
};

TEST_F(GameDataTest, FreshInstallStartsAtZeroWithANewIdStoredAtOnce) {
  // Opened before the first GetInstance, so a line logged while the record is being made is
  // caught.
  engine::LogCapture log;
  GameData* data = GameData::GetInstance();
  EXPECT_EQ(data->GetProgress(), 0);
  EXPECT_EQ(data->GetAllScore(), 0);
  EXPECT_EQ(data->GetDeltaProgress(), 0);
  EXPECT_EQ(data->ChoosePlane(), 1);
  EXPECT_EQ(data->ProgressLevel(), 1);
  EXPECT_EQ(data->GetUserId(), "2017_03_05_14_07_09_4821");
  EXPECT_TRUE(log.Contains("user_id~~~~2017_03_05_14_07_09_4821"));
  EXPECT_EQ(OnDisk().GetString("user_id", ""), "2017_03_05_14_07_09_4821");
}

TEST_F(GameDataTest, BothRecordsAndASecondStartKeepTheFirstId) {
  EXPECT_EQ(vrel::GameData::GetInstance()->GetUserId(), "2017_03_05_14_07_09_4821");
  // With the clock moved to 2020, an id made anew by the other record or after the restart would
  // differ from the first.
  vrel::GameData::utcNow = [] {
    std::tm t{};
    t.tm_year = 2020 - 1900;
    t.tm_mday = 1;
    return t;
  };
  EXPECT_EQ(GameData::GetInstance()->GetUserId(), "2017_03_05_14_07_09_4821");
  GameData::GetInstance()->AddProgress(120);
  Restart();
  EXPECT_EQ(GameData::GetInstance()->GetUserId(), "2017_03_05_14_07_09_4821");
  EXPECT_EQ(GameData::GetInstance()->GetProgress(), 120);
}

TEST_F(GameDataTest, AGameAddsItsScoreSavesAndAnnouncesTheLevelsItReached) {
  struct Case {
    const char* name;
    int progress;
    int allScore;
    int score;
    int newProgress;
    // Follows the total score, not the progress: in "no points" progress stays 330, but the total
    // of 900 gives 900 / 100 + 1 = 10.
    int progressLevel;
    // One notice for each hundred crossed, planes up to 500 and environments from 600 to 900: 480
    // to 980 crosses 500, 600, 700, 800 and 900, hence one plane and four environments.
    std::vector<std::string> notices;
    int selectablePlanes;                   // planes 1..n
    // While this is false even the first environment, Normal, is not selectable, as at progress
    // 330.
    bool environmentsReachable;
    std::vector<bool> environments;         // Normal, Gray, Yellow, Drak, Pencle
  };
  const Case cases[] = {
      {"three planes", 80, 80, 250, 330, 4, {kPlane, kPlane, kPlane}, 4, false, {false, false, false, false, false}},
      {"two environments", 580, 580, 150, 730, 8, {kEnvironment, kEnvironment}, 6, true, {true, true, true, false, false}},
      {"no points", 330, 900, 0, 330, 10, {}, 4, false, {false, false, false, false, false}},
      {"last plane and all environments", 480, 480, 500, 980, 10,
       {kPlane, kEnvironment, kEnvironment, kEnvironment, kEnvironment}, 6, true, {true, true, true, true, true}},
      {"past the last environment", 880, 880, 150, 1030, 11, {kEnvironment}, 6, true, {true, true, true, true, true}},
      {"above the top of the scale", 2650, 2650, 200, 2850, 29, {}, 6, true, {true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vrel::GameIO::SetInt(GameData::progress_key, c.progress);
    vrel::GameIO::SetInt(GameData::all_score_key, c.allScore);
    GameData::ResetInstance();
    GameData* data = GameData::GetInstance();
    // Taken before AddProgress changes it, since the notices depend on both ends of the step.
    const int before = data->GetProgress();
    data->AddProgress(c.score);
    EXPECT_EQ(data->GetProgress(), c.newProgress);
    EXPECT_EQ(data->GetDeltaProgress(), c.score);
    EXPECT_EQ(data->GetAllScore(), c.allScore + c.score);
    EXPECT_EQ(data->ProgressLevel(), c.progressLevel);
    EXPECT_EQ(GameData::UnlockNotices(before, data->GetProgress()), c.notices);
    for (int i = 0; i < GameData::kPlaneCount; ++i)
      EXPECT_EQ(data->IsPlaneSelectable(i), i < c.selectablePlanes) << "plane " << i + 1;
    EXPECT_EQ(data->IsEnvironmentListReachable(), c.environmentsReachable);
    for (int j = 0; j < GameData::kEnvironmentCount; ++j)
      EXPECT_EQ(data->IsEnvironmentSelectable(j), c.environments[j]) << "environment " << j;
    engine::Settings disk = OnDisk();
    // The fallback of -1 keeps a missing key from passing as a stored value.
    EXPECT_EQ(disk.GetInt(GameData::progress_key, -1), c.newProgress);
    EXPECT_EQ(disk.GetInt(GameData::all_score_key, -1), c.allScore + c.score);
  }
}

TEST_F(GameDataTest, NoticesRunFivePlanesThenFourEnvironmentsThenNothing) {
  const std::vector<std::string> all = {kPlane, kPlane, kPlane, kPlane, kPlane,
                                        kEnvironment, kEnvironment, kEnvironment, kEnvironment};
  EXPECT_EQ(GameData::UnlockNotices(0, 1000), all);
  EXPECT_EQ(GameData::UnlockNotices(0, INT_MAX), all);
  // Landing exactly on a hundred counts as reaching it, while starting on one, as in the next
  // check, does not announce it again.
  EXPECT_EQ(GameData::UnlockNotices(99, 100), std::vector<std::string>{kPlane});
  EXPECT_TRUE(GameData::UnlockNotices(100, 199).empty());
  EXPECT_TRUE(GameData::UnlockNotices(1000, 5000).empty());
}

TEST_F(GameDataTest, PositionsOutsideTheListsAreNeverSelectable) {
  // Progress far above the last unlock leaves the index range as the only ground for refusal.
  vrel::GameIO::SetInt(GameData::progress_key, 5000);
  GameData* data = GameData::GetInstance();
  for (int index : {-1, GameData::kPlaneCount}) EXPECT_FALSE(data->IsPlaneSelectable(index)) << index;
  for (int index : {-1, GameData::kEnvironmentCount}) EXPECT_FALSE(data->IsEnvironmentSelectable(index)) << index;
}

TEST_F(GameDataTest, StoredPlaneOfTheWrongTypeReadsAsTheDefaultAndAnyNumberIsKept) {
  struct Case {
    const char* name;
    bool asString;
    int stored;
    int expected;
  };
  // For the string case the stored number is unused, and the expected 1 is the default plane.
  const Case cases[] = {{"a string", true, 0, 1}, {"an unknown id", false, 99, 99}, {"plane 4", false, 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.asString)
      vrel::GameIO::SetString(GameData::choose_key, "plane");
    else
      vrel::GameIO::SetInt(GameData::choose_key, c.stored);
    GameData::ResetInstance();
    EXPECT_EQ(GameData::GetInstance()->ChoosePlane(), c.expected);
  }
}

TEST_F(GameDataTest, ChoosingAPlaneIsSavedAtOnce) {
  GameData::GetInstance()->SetChoosePlane(3);
  EXPECT_EQ(GameData::GetInstance()->ChoosePlane(), 3);
  EXPECT_EQ(OnDisk().GetInt(GameData::choose_key, 0), 3);
}

TEST_F(GameDataTest, HugeStoredTotalsStopAtTheTopInsteadOfWrapping) {
  // Progress has room for only 5 of the 10 points and the total for none, yet the delta still
  // reports the full 10.
  vrel::GameIO::SetInt(GameData::progress_key, INT_MAX - 5);
  vrel::GameIO::SetInt(GameData::all_score_key, INT_MAX);
  GameData* data = GameData::GetInstance();
  data->AddProgress(10);
  EXPECT_EQ(data->GetProgress(), INT_MAX);
  EXPECT_EQ(data->GetAllScore(), INT_MAX);
  EXPECT_EQ(data->GetDeltaProgress(), 10);
}

}  // namespace
