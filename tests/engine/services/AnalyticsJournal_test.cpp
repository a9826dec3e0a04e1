/*
 * Sends calls through the analytics and custom event services, then reads back the journal file
 * they share. Both are given the same folder, so their lines land in one file in call order, and
 * the service field tells them apart. The log is captured alongside, since a call is expected to
 * log one line as well as write one.
 */
#include "engine/services/internal/AnalyticsService.h"
#include "engine/services/internal/CustomEventService.h"
#include "engine/services/Json.h"
#include "engine/core/Log.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

using engine::AnalyticsJournal;
using engine::AnalyticsService;
using engine::CustomEventService;
using engine::IAnalytics;
using engine::LogCapture;
using enginetest::ReadFile;
using enginetest::TempFolder;
using nlohmann::json;

namespace {

// A line that does not parse fails the test and is left out, so the count is short too. EXPECT is
// used because ASSERT needs a function returning void.
std::vector<json> Lines(const std::string& path) {
  std::vector<json> out;
  std::istringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);) {
    auto parsed = engine::JsonParse(line);
    EXPECT_TRUE(parsed) << line;
    if (parsed) out.push_back(*parsed.value);
  }
  return out;
}

TEST(AnalyticsJournal, EveryCallIsOneJsonLineAndOneLogLine) {
  TempFolder tmp;
  AnalyticsService analytics(tmp.Path());
  CustomEventService custom(tmp.Path());
  // Made after the services, so only the calls below are counted.
  LogCapture log;
  custom.Event("GameStart:Google");
  analytics.LogEvent("GameStart:Google");
  custom.SetUserId("2024_01_02_03_04_05");
  custom.Event("StartGame", {{"user_id", "2024_01_02_03_04_05"}, {"device", "Linux x86_64"}});
  // 1 << 40 does not fit in 32 bits, so a score narrowed on the way to the file would show.
  analytics.LogEvent(IAnalytics::kEventPostScore,
                     {{std::string(IAnalytics::kParameterScore), std::int64_t{1} << 40}});
  EXPECT_EQ(log.Count(), 5) << log.Text();

  auto lines = Lines(tmp / AnalyticsJournal::kFileName);
  ASSERT_EQ(lines.size(), 5u);
  auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch()).count();
  for (const json& line : lines) {
    EXPECT_TRUE(line["values"].is_object());
    EXPECT_TRUE(line["time"].is_number_integer());
    EXPECT_LE(std::abs(line["time"].get<std::int64_t>() - nowMs), 60000);
  }
  EXPECT_EQ(lines[0]["service"], CustomEventService::kServiceName);
  EXPECT_EQ(lines[0]["name"], "GameStart:Google");
  EXPECT_EQ(lines[1]["service"], AnalyticsService::kServiceName);
  // An event without parameters still writes an empty object, so a reader can rely on the field.
  EXPECT_EQ(lines[1]["values"], json::object());
  EXPECT_EQ(lines[2]["name"], "set_user_id");
  EXPECT_EQ(lines[3]["values"], (json{{"device", "Linux x86_64"}, {"user_id", "2024_01_02_03_04_05"}}));
  // The id set by the earlier call stands beside values, apart from the parameter of the same name
  // inside it.
  EXPECT_EQ(lines[3]["user_id"], "2024_01_02_03_04_05");
  EXPECT_FALSE(lines[4].contains("user_id"));  // the analytics SDK was never told
  EXPECT_EQ(lines[4]["name"], IAnalytics::kEventPostScore);
  EXPECT_EQ(lines[4]["values"]["score"].get<std::int64_t>(), std::int64_t{1} << 40);
}

TEST(AnalyticsJournal, UnwritableFileIsLoggedNotFatal) {
  TempFolder tmp;
  // The parent folders do not exist, so opening the journal fails while the event itself is still
  // logged.
  AnalyticsService analytics(tmp / "no/such/folder");
  LogCapture log;
  analytics.LogEvent("ClickMoreGame");
  EXPECT_EQ(log.Count(), 2);  // the event, then the failed write
  EXPECT_TRUE(log.Contains("jsonl open failed"));
}

}  // namespace
