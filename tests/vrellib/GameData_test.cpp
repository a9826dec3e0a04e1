#include "vrellib/GameData.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "engine/services/Settings.h"
#include "vrellib/GameIO.h"
#include "vrellib/ServiceRun.h"
#include "support/UtcTime.h"

using vreltest::ServiceRun;

namespace {

using enginetest::Utc;

// Puts a fixed clock in place for one test, and fixed digits after it unless `digits` is off.
class FixedClock {
 public:
  explicit FixedClock(std::tm t, bool digits = true) {
    vrel::GameData::utcNow = [t] { return t; };
    if (digits) vrel::GameData::idDigits = [] { return 4821u; };
  }
  ~FixedClock() {
    vrel::GameData::utcNow = nullptr;
    vrel::GameData::idDigits = nullptr;
  }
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
    EXPECT_EQ(vrel::GameData::GetInstance()->GetUserId(), "2017_03_05_14_07_09_4821");
    engine::Settings onDisk(run.DataDir());
    EXPECT_EQ(onDisk.GetString("user_id", ""), "2017_03_05_14_07_09_4821");
  }
  FixedClock later(Utc(2018, 1, 1, 0, 0, 0));
  run.Restart();
  EXPECT_EQ(vrel::GameData::GetInstance()->GetUserId(), "2017_03_05_14_07_09_4821");
}

// Two installs that first start in the same second: the clock alone gave both one id, and
// the rank server merged their rows. Their digits come from a source of the test's (two
// draws that differ), so the test cannot fail by chance; the real source is tried below.
TEST(VrelGameData, TwoInstallsStartedInTheSameSecondGetTwoIdsAndTwoKeys) {
  FixedClock clock(Utc(2027, 1, 3, 13, 38, 54), false);
  uint32_t draws = 0;
  vrel::GameData::idDigits = [&draws] { return 4821u + draws++; };
  std::string ids[2], keys[2];
  for (int i = 0; i < 2; ++i) {
    ServiceRun run;
    ids[i] = vrel::GameData::GetInstance()->GetUserId();
    keys[i] = vrel::GameData::GetInstance()->GetInstallKey();
    EXPECT_TRUE(std::regex_match(ids[i], std::regex(R"(2027_01_03_13_38_54_\d{4})"))) << ids[i];
    EXPECT_TRUE(std::regex_match(keys[i], std::regex("[0-9a-f]{32}"))) << keys[i];
    run.Restart();
    EXPECT_EQ(vrel::GameData::GetInstance()->GetUserId(), ids[i]);
    EXPECT_EQ(vrel::GameData::GetInstance()->GetInstallKey(), keys[i]);
  }
  EXPECT_NE(ids[0], ids[1]);
  // 128 random bits each: a match by chance is out of reach.
  EXPECT_NE(keys[0], keys[1]);
}

// The real digits vary: eight installs in one second all drawing the same four digits would
// happen by chance about once in 10^28.
TEST(VrelGameData, RealIdsDrawRealDigits) {
  FixedClock clock(Utc(2027, 1, 3, 13, 38, 54), false);
  std::set<std::string> ids;
  for (int i = 0; i < 8; ++i) {
    ServiceRun run;
    const std::string id = vrel::GameData::GetInstance()->GetUserId();
    EXPECT_TRUE(std::regex_match(id, std::regex(R"(2027_01_03_13_38_54_\d{4})"))) << id;
    ids.insert(id);
  }
  EXPECT_GT(ids.size(), 1u);
}

// An id stored before the digits were added is kept as it is.
TEST(VrelGameData, AStoredIdOfTheOldFormIsNeverChanged) {
  ServiceRun run;
  vrel::GameIO::SetString("user_id", "2017_03_05_14_07_09");
  FixedClock clock(Utc(2027, 1, 3, 13, 38, 54));
  EXPECT_EQ(vrel::GameData::GetInstance()->GetUserId(), "2017_03_05_14_07_09");
}

TEST(VrelGameData, AnIdStoredAsTheWrongTypeIsReplaced) {
  ServiceRun run;
  vrel::GameIO::SetInt("user_id", 5);
  FixedClock clock(Utc(2017, 3, 5, 14, 7, 9));
  EXPECT_EQ(vrel::GameData::GetInstance()->GetUserId(), "2017_03_05_14_07_09_4821");
  EXPECT_EQ(vrel::GameIO::GetString("user_id", ""), "2017_03_05_14_07_09_4821");
}

TEST(VrelGameData, TheRealClockGivesTheSameShape) {
  ServiceRun run;
  EXPECT_TRUE(std::regex_match(vrel::GameData::GetInstance()->GetUserId(),
                               std::regex(R"(\d{4}_\d{2}_\d{2}_\d{2}_\d{2}_\d{2}_\d{4})")));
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
