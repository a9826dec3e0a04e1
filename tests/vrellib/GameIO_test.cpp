/*
 * Checks stored settings, text files and JSON resources as game code reaches them through GameIO.
 * Its calls are static and work on the current set of services, so a test builds a ServiceRun
 * before its first call; the last test leaves it out on purpose. Settings live in memory until
 * Save, while text is written straight to a file below the writable folder or, with the Force
 * calls, at a full path. Failures come back as false, nullopt or the caller's default, and
 * LogCapture counts the lines logged with them.
 */
#include "vrellib/GameIO.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "support/FifoGuard.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "engine/services/Settings.h"
#include "vrellib/ServiceRun.h"

using engine::LogCapture;
using enginetest::Exists;
using enginetest::ReadFile;
using enginetest::WriteFile;
using vrel::GameIO;
using vreltest::ServiceRun;

namespace {

TEST(GameIO, GetBoolIsTrueForEveryIntegerButZero) {
  ServiceRun run;
  struct Case {
    const char* key;
    int stored;
    bool expected;
  };
  // 2, -1 and INT_MIN rule out a test for exactly 1 or for more than 0.
  const Case cases[] = {{"two", 2, true}, {"one", 1, true}, {"zero", 0, false}, {"minus", -1, true},
                        {"min", INT_MIN, true}};
  for (const Case& c : cases) GameIO::SetInt(c.key, c.stored);
  for (const Case& c : cases) EXPECT_EQ(GameIO::GetBool(c.key), c.expected) << c.key;
  EXPECT_FALSE(GameIO::GetBool("never_written"));
  GameIO::SetString("text", "1");
  EXPECT_FALSE(GameIO::GetBool("text"));  // a string is not an integer: absent for GetBool
  GameIO::SetBool("flag", true);
  // SetBool stores the integers 1 and 0. The default of -1 tells a stored 0 from a key that is
  // absent.
  EXPECT_EQ(GameIO::GetInt("flag", -1), 1);
  GameIO::SetBool("flag", false);
  EXPECT_EQ(GameIO::GetInt("flag", -1), 0);
}

TEST(GameIO, FreshInstallReadsTheCallersDefaults) {
  ServiceRun run;
  EXPECT_EQ(GameIO::GetInt("best_rank", 100), 100);
  EXPECT_EQ(GameIO::GetInt("choose_plane", 1), 1);
  EXPECT_EQ(GameIO::GetString("user_id", "none"), "none");
}

TEST(GameIO, ValuesAreReadFromMemoryBeforeSaveAndFromDiskAfterARestart) {
  ServiceRun run;
  GameIO::SetInt("BestScore", 42);
  GameIO::SetString("user_id", "2017_03_05_14_07_09");
  EXPECT_EQ(GameIO::GetInt("BestScore", 0), 42);
  EXPECT_EQ(GameIO::GetString("user_id", ""), "2017_03_05_14_07_09");
  {
    // A second Settings on the same folder knows only what has reached the disk, so it shows the
    // state a new start would find.
    engine::Settings onDisk(run.DataDir());
    EXPECT_FALSE(onDisk.Has("BestScore"));  // not written before Save
  }
  ASSERT_TRUE(GameIO::Save());
  {
    engine::Settings onDisk(run.DataDir());
    EXPECT_EQ(onDisk.GetInt("BestScore", 0), 42);
  }
  run.Restart();
  EXPECT_EQ(GameIO::GetInt("BestScore", 0), 42);
  EXPECT_EQ(GameIO::GetString("user_id", ""), "2017_03_05_14_07_09");
}

TEST(GameIO, WriteReplacesTheWholeFileAndReadReturnsIt) {
  ServiceRun run;
  // The quotes and the three-byte UTF-8 character must come back byte for byte. The text is also
  // longer than the "[]" written next, which would expose a write that doesn't truncate.
  const std::string longer = "[{\"name\":\"Orbit\",\"icon\":\"a.png\"},{\"name\":\"\xE4\xB8\xAD\"}]";
  ASSERT_TRUE(GameIO::WriteString("moregame.json", longer));
  EXPECT_EQ(GameIO::ReadString("moregame.json"), longer);
  ASSERT_TRUE(GameIO::WriteString("moregame.json", "[]"));
  EXPECT_EQ(GameIO::ReadString("moregame.json"), "[]");
  EXPECT_EQ(ReadFile(run.DataDir() + "/moregame.json"), "[]");  // no tail, no byte-order mark
  EXPECT_EQ(GameIO::GetWritePath(), run.DataDir());
}

// A missing file is an ordinary result for ReadString, as on a first start, and stays silent.
// ReadStringForce logs a line for the same case.
TEST(GameIO, ReadOfANameNeverWrittenIsEmptyWithoutALogLine) {
  ServiceRun run;
  LogCapture log;
  EXPECT_EQ(GameIO::ReadString("moregame.json"), std::nullopt);
  EXPECT_EQ(log.Count(), 0) << log.Text();
}

TEST(GameIO, ACachedFileThatIsAFifoIsUnreadableWithOneLine) {
  ServiceRun run;
  const std::string cached = GameIO::GetWritePath() + "/moregame.json";
  enginetest::MakeFifo(cached);
  LogCapture log;
  // Opening a FIFO for reading normally waits until something opens it for writing. The read
  // therefore runs under a guard that fails the test if the call hangs.
  enginetest::ExpectReturnsWithoutBlocking(cached, [] { EXPECT_EQ(GameIO::ReadString("moregame.json"), std::nullopt); });
  EXPECT_EQ(log.Count(), 1) << log.Text();
  EXPECT_TRUE(log.Contains("not a regular file")) << log.Text();
}

TEST(GameIO, PathsThatLeaveTheWritableFolderAreRefused) {
  ServiceRun run;
  WriteFile(run.tmp() / "outside.txt", "keep");
  // Some paths climb out at once, one goes down first and then out, one is absolute, and one is
  // empty. The last needs its length of 6, since a string built from the bare literal would end at
  // the zero byte and hold only "x".
  const std::string escapes[] = {"../outside.txt", "a/../../outside.txt", run.tmp() / "outside.txt", "", "..",
                                 std::string("x\0../y", 6)};
  for (const std::string& path : escapes) {
    SCOPED_TRACE(path);
    LogCapture log;
    EXPECT_FALSE(GameIO::WriteString(path, "overwritten"));
    EXPECT_EQ(GameIO::ReadString(path), std::nullopt);
    EXPECT_EQ(log.Count(), 2) << log.Text();  // one line for each refusal
  }
  EXPECT_EQ(ReadFile(run.tmp() / "outside.txt"), "keep");
}

// A missing parent folder makes both kinds of write fail. The same relative write succeeds below
// once the test has made the folder, so the folder was the only obstacle.
TEST(GameIO, WritesCreateNoFoldersAndFailWithOneLine) {
  ServiceRun run;
  {
    LogCapture log;
    EXPECT_FALSE(GameIO::WriteString("moregame/moregame.json", "[]"));
    EXPECT_EQ(log.Count(), 1) << log.Text();
  }
  {
    LogCapture log;
    EXPECT_FALSE(GameIO::WriteStringForce(run.tmp() / "missing/file.txt", "x"));
    EXPECT_EQ(log.Count(), 1) << log.Text();
  }
  EXPECT_FALSE(Exists(run.DataDir() + "/moregame"));
  std::filesystem::create_directories(run.DataDir() + "/moregame");
  EXPECT_TRUE(GameIO::WriteString("moregame/moregame.json", "[]"));
  EXPECT_EQ(GameIO::ReadString("moregame/moregame.json"), "[]");
}

TEST(GameIO, ForceVariantsUseTheFullPathAndAMissingFileIsLogged) {
  ServiceRun run;
  // This file lies directly in the temporary folder, a place where WriteString refuses to write.
  const std::string path = run.tmp() / "full.txt";
  ASSERT_TRUE(GameIO::WriteStringForce(path, "whole"));
  EXPECT_EQ(GameIO::ReadStringForce(path), "whole");
  LogCapture log;
  EXPECT_EQ(GameIO::ReadStringForce(run.tmp() / "none.txt"), std::nullopt);
  EXPECT_EQ(log.Count(), 1) << log.Text();
}

// The UTF-32 little-endian mark begins with the two bytes of the UTF-16 one, so the longer mark
// has to be tried first. Otherwise that row would be read as UTF-16 with zero characters in it.
TEST(GameIO, AByteOrderMarkSelectsTheEncodingAndIsDropped) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    // A std::string with the s suffix keeps the zero bytes. Some literals are split before "A"
    // because A is a hex digit and would be taken into the escape in front of it.
    std::string bytes;
  };
  // "A中" in each encoding.
  const Case cases[] = {
      {"utf-8 plain", "A\xE4\xB8\xAD"s},
      {"utf-8 mark", "\xEF\xBB\xBF" "A\xE4\xB8\xAD"s},
      {"utf-16le", "\xFF\xFE" "A\0\x2D\x4E"s},
      {"utf-16be", "\xFE\xFF\0A\x4E\x2D"s},
      {"utf-32le", "\xFF\xFE\0\0" "A\0\0\0\x2D\x4E\0\0"s},
      {"utf-32be", "\0\0\xFE\xFF\0\0\0A\0\0\x4E\x2D"s},
  };
  ServiceRun run;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(run.DataDir() + "/text.txt", c.bytes);
    EXPECT_EQ(GameIO::ReadString("text.txt"), "A\xE4\xB8\xAD");
  }
}

TEST(GameIO, JsonResourcesAreReadTolerantly) {
  ServiceRun run({.ownAssets = true});
  // Strict JSON allows neither the // comment nor the comma before the closing brace. The loader
  // is given the name without ".json".
  WriteFile(run.AssetsDir() + "/AppInfo.json", "{ // build settings\n \"androidStore\": 1,\n}");
  WriteFile(run.AssetsDir() + "/broken.json", "{\"a\": ");
  std::optional<nlohmann::json> info = GameIO::LoadJsonInResources("AppInfo");
  ASSERT_TRUE(info);
  EXPECT_EQ((*info)["androidStore"], 1);
  // A cut-off file, an absent one and a name that leaves the folder end the same way for the
  // caller.
  for (const char* name : {"broken", "missing", "../escape"}) {
    SCOPED_TRACE(name);
    LogCapture log;
    EXPECT_EQ(GameIO::LoadJsonInResources(name), std::nullopt);
    EXPECT_EQ(log.Count(), 1) << log.Text();
  }
}

TEST(GameIO, WithoutServicesEveryCallLogsAndGivesTheDefault) {
  // The result depends on no services being current, so runs made by earlier tests must have taken
  // theirs away.
  ASSERT_EQ(engine::Services::Current().settings, nullptr);
  LogCapture log;
  GameIO::SetInt("a", 1);
  EXPECT_EQ(GameIO::GetInt("a", 7), 7);
  EXPECT_FALSE(GameIO::Save());
  EXPECT_FALSE(GameIO::WriteString("a.txt", "x"));
  // One line for each of the four calls, SetInt included, although it has no result to report a
  // failure with.
  EXPECT_EQ(log.Count(), 4) << log.Text();
}

}  // namespace
