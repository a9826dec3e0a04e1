/*
 * Tests the player id, made from the UTC time of the first start and then kept in the settings,
 * and the simple counters beside it. A ServiceRun supplies the storage, and Restart plays a second
 * launch on the same data. The clock is a static hook, so a test must set it before GetInstance
 * makes the id.
 */
#include "vrellib/GameData.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/services/Settings.h"
#include "vrellib/GameIO.h"
#include "vrellib/ServiceRun.h"
#include "support/UtcTime.h"

using vreltest::ServiceRun;

namespace {

using enginetest::Utc;

// Puts a fixed clock in place for one test.
class FixedClock {
 public:
  // The lambda holds its own copy of the time, so it does not depend on the argument's lifetime.
  // Destruction empties the hook, which brings back the real clock.
  explicit FixedClock(std::tm t) { vrel::GameData::utcNow = [t] { return t; }; }
  ~FixedClock() { vrel::GameData::utcNow = nullptr; }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
};

TEST(VrelUserId, EveryFieldHasAtLeastTwoDigits) {
  struct Case {
    std::tm utc;
    const char* id;
  };
  const Case cases[] = {
      {Utc(2017, 3, 5, 14, 7, 9), "2017_03_05_14_07_09"},
      {Utc(2024, 12, 31, 23, 59, 59), "2024_12_31_23_59_59"},
      {Utc(2000, 1, 1, 0, 0, 0), "2000_01_01_00_00_00"},
  };
  for (const Case& c : cases) EXPECT_EQ(vrel::GameData::FormatUserId(c.utc), c.id);
}

TEST(VrelGameData, FirstStartFixesTheIdFromTheClockAndSavesItAtOnce) {
  ServiceRun run;
  {
    FixedClock clock(Utc(2017, 3, 5, 14, 7, 9));
    EXPECT_EQ(vrel::GameData::GetInstance()->GetUserId(), "2017_03_05_14_07_09");
    // A separate Settings object reads the folder while the run is still going, so the id must
    // already be on disk and not just in memory.
    engine::Settings onDisk(run.DataDir());
    EXPECT_EQ(onDisk.GetString("user_id", ""), "2017_03_05_14_07_09");
  }
  FixedClock later(Utc(2018, 1, 1, 0, 0, 0));
  // With the clock now in 2018, an id made anew would differ; the old one shows it was loaded.
  run.Restart();
  EXPECT_EQ(vrel::GameData::GetInstance()->GetUserId(), "2017_03_05_14_07_09");
}

TEST(VrelGameData, AnIdStoredAsTheWrongTypeIsReplaced) {
  ServiceRun run;
  // Stored before GetInstance, so the facade meets an integer where it expects text.
  vrel::GameIO::SetInt("user_id", 5);
  FixedClock clock(Utc(2017, 3, 5, 14, 7, 9));
  EXPECT_EQ(vrel::GameData::GetInstance()->GetUserId(), "2017_03_05_14_07_09");
  EXPECT_EQ(vrel::GameIO::GetString("user_id", ""), "2017_03_05_14_07_09");
}

// No FixedClock here, so the exact id is unknown and just its pattern of digits is checked.
TEST(VrelGameData, TheRealClockGivesTheSameShape) {
  ServiceRun run;
  EXPECT_TRUE(std::regex_match(vrel::GameData::GetInstance()->GetUserId(),
                               std::regex(R"(\d{4}_\d{2}_\d{2}_\d{2}_\d{2}_\d{2})")));
}

// Life goes back to 3 through Reset, while the advert counter has its own reset to 0.
TEST(VrelGameData, CountersStartFreshAndResetOnRequest) {
  ServiceRun run;
  vrel::GameData* data = vrel::GameData::GetInstance();
  EXPECT_EQ(data->Life(), 3);
  data->SetLife(0);
  data->Reset();
  EXPECT_EQ(data->Life(), 3);
  data->AddAdsTime();
  data->AddAdsTime();
  EXPECT_EQ(data->GetAdsTime(), 2);
  data->ResetAdsTimes();
  EXPECT_EQ(data->GetAdsTime(), 0);
}

}  // namespace
