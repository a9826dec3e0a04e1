/*
 * Checks the lines that analytics calls append to a file, and what happens when an append cannot
 * be completed. Two services write to one file in the same folder, and the result is parsed back
 * line by line. The failure tests use a missing folder, a file size limit and a symbolic link: the
 * append has to report failure, log it and leave earlier content as it was.
 */
#include "engine/services/internal/AnalyticsService.h"
#include "engine/services/internal/CustomEventService.h"
#include "engine/services/Json.h"
#include "engine/core/Log.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>

using engine::AnalyticsService;
using engine::CustomEventService;
using engine::IAnalytics;
using engine::LogCapture;
using enginetest::ReadFile;
using enginetest::TempFolder;
using enginetest::WriteFile;
using nlohmann::json;

namespace {

// Parses each line by itself, so one broken line is reported with its text and the rest are still
// returned.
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

TEST(Analytics, EveryCallIsOneJsonLineAndOneLogLine) {
  TempFolder tmp;
  AnalyticsService analytics(tmp.Path());
  CustomEventService custom(tmp.Path());
  LogCapture log;
  custom.Event("GameStart:Google");
  analytics.LogEvent("GameStart:Google");
  custom.SetUserId("2024_01_02_03_04_05");
  custom.Event("StartGame", {{"user_id", "2024_01_02_03_04_05"}, {"device", "Linux x86_64"}});
  analytics.LogEvent(IAnalytics::kEventPostScore,
                     {{std::string(IAnalytics::kParameterScore), std::int64_t{1} << 40}});
  EXPECT_EQ(log.Count(), 5) << log.Text();

  auto lines = Lines(tmp / AnalyticsService::kFileName);
  // Stops here on a wrong count, since the checks below index up to 4.
  ASSERT_EQ(lines.size(), 5u);
  auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch()).count();
  // The time is in milliseconds since the epoch; a minute of slack allows for a slow run.
  for (const json& line : lines) {
    EXPECT_TRUE(line["values"].is_object());
    EXPECT_TRUE(line["time"].is_number_integer());
    EXPECT_LE(std::abs(line["time"].get<std::int64_t>() - nowMs), 60000);
  }
  EXPECT_EQ(lines[0]["service"], CustomEventService::kServiceName);
  EXPECT_EQ(lines[0]["name"], "GameStart:Google");
  EXPECT_EQ(lines[1]["service"], AnalyticsService::kServiceName);
  EXPECT_EQ(lines[1]["values"], json::object());
  // Setting the user id is journalled as an event of its own, which makes it one of the five
  // lines.
  EXPECT_EQ(lines[2]["name"], "set_user_id");
  EXPECT_EQ(lines[3]["values"], (json{{"device", "Linux x86_64"}, {"user_id", "2024_01_02_03_04_05"}}));
  EXPECT_EQ(lines[3]["user_id"], "2024_01_02_03_04_05");
  // Asked with contains because operator[] on a json that is not const would add the missing key
  // as null.
  EXPECT_FALSE(lines[4].contains("user_id"));  // the analytics SDK was never told
  EXPECT_EQ(lines[4]["name"], IAnalytics::kEventPostScore);
  EXPECT_EQ(lines[4]["values"]["score"].get<std::int64_t>(), std::int64_t{1} << 40);
}

TEST(Analytics, UnwritableFileIsLoggedNotFatal) {
  TempFolder tmp;
  AnalyticsService analytics(tmp / "no/such/folder");
  LogCapture log;
  analytics.LogEvent("ClickMoreGame");
  EXPECT_EQ(log.Count(), 2);  // the event, then the failed write
  EXPECT_TRUE(log.Contains("jsonl open failed"));
}

// Under a file size limit the first write of a line is short and the next one fails.
TEST(Analytics, ALineCutShortByTheFileSizeLimitIsTakenBackAndTheRealErrorLogged) {
  TempFolder tmp;
  const std::string file = tmp / AnalyticsService::kFileName;
  AnalyticsService(tmp.Path()).LogEvent("GameStart:Google");
  const std::string before = ReadFile(file);
  ASSERT_FALSE(before.empty());
  // The limit holds for the whole process, and a lowered hard limit cannot be raised again without
  // privilege, so it is set in a child. The child reports through its exit code: a failed ASSERT
  // would only return from the test and let a second copy of the test run go on.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);  // as the game does at start; the default kills
    // Leaves room for 10 bytes, while the name's text alone takes 28, so the line can only be
    // written in part.
    rlimit limit{static_cast<rlim_t>(before.size() + 10), static_cast<rlim_t>(before.size() + 10)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
    LogCapture log;
    bool written = engine::JsonLinesFile(file).Append(json{{"name", "a line longer than ten bytes"}});
    if (written) _exit(1);
    if (!log.Contains("File too large")) _exit(2);
    // _exit skips destructors; a normal return would let the child's TempFolder clean up the
    // folder that the parent still reads.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit code means something only if the child exited by itself, so death by a signal is
  // ruled out first.
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported written, 2: the log does not name the error";
  EXPECT_EQ(ReadFile(file), before);  // no torn line
}

TEST(Analytics, AFileThatIsNotRegularOrIsALinkIsNotAppendedTo) {
  TempFolder tmp;
  WriteFile(tmp / "victim.txt", "keep");
  // The link's target is a regular file, so a check that follows the link would find nothing wrong
  // with it.
  std::filesystem::create_symlink(tmp / "victim.txt", tmp / AnalyticsService::kFileName);
  LogCapture log;
  EXPECT_FALSE(engine::JsonLinesFile(tmp / AnalyticsService::kFileName).Append(json{{"a", 1}}));
  EXPECT_EQ(ReadFile(tmp / "victim.txt"), "keep");
  EXPECT_EQ(log.Count(), 1) << log.Text();
}

}  // namespace
