#include "engine/services/Settings.h"

#include "engine/core/Log.h"
#include "engine/services/FileWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

using engine::FileWriter;
using engine::LogCapture;
using engine::Settings;
using enginetest::Exists;
using enginetest::ReadFile;
using enginetest::TempFolder;
using enginetest::WriteFile;

namespace {

TEST(Settings, RoundTripAcrossRestart) {
  TempFolder tmp;
  std::string folder = tmp / "not/yet/there";  // Save makes the folder
  {
    Settings s(folder);
    s.SetInt("BestScore", 42);
    s.SetInt("low", INT32_MIN);
    s.SetInt("high", INT32_MAX);
    s.SetString("user_id", "2024_01_02_03_04_05");
    s.SetString("zh", "\xE4\xB8\xAD\xE6\x96\x87");
    s.SetInt("gone", 1);
    s.Delete("gone");
    ASSERT_TRUE(s.Save());
    EXPECT_FALSE(s.IsDirty());
  }
  Settings s(folder);
  EXPECT_EQ(s.GetInt("BestScore", 0), 42);
  EXPECT_EQ(s.GetInt("low", 0), INT32_MIN);
  EXPECT_EQ(s.GetInt("high", 0), INT32_MAX);
  EXPECT_EQ(s.GetString("user_id", ""), "2024_01_02_03_04_05");
  EXPECT_EQ(s.GetString("zh", ""), "\xE4\xB8\xAD\xE6\x96\x87");
  EXPECT_FALSE(s.Has("gone"));
  EXPECT_EQ(s.GetInt("best_rank", 100), 100);
  // Types stay apart: the other type reads as the default, yet the key is there.
  EXPECT_EQ(s.GetInt("user_id", -1), -1);
  EXPECT_EQ(s.GetString("BestScore", "none"), "none");
  EXPECT_TRUE(s.Has("user_id"));
  EXPECT_TRUE(s.KeptAsidePath().empty());
}

TEST(Settings, PendingWritesLiveUntilSaveOrDeath) {
  TempFolder tmp;
  {
    Settings s(tmp.Path());
    s.SetInt("die_times", 3);
    EXPECT_EQ(s.GetInt("die_times", 0), 3);  // served from memory before any save
    EXPECT_TRUE(s.IsDirty());
  }  // dies without Save
  {
    Settings s(tmp.Path());
    EXPECT_FALSE(s.Has("die_times"));
    s.SetInt("die_times", 4);
    EXPECT_TRUE(s.SaveIfDirty());  // what the loop calls on close, SIGTERM or background
    EXPECT_FALSE(s.IsDirty());
  }
  Settings s(tmp.Path());
  EXPECT_EQ(s.GetInt("die_times", 0), 4);
  // Writing the value already stored is no change.
  s.SetInt("die_times", 4);
  EXPECT_FALSE(s.IsDirty());
}

std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

TEST(Settings, DamagedStoreIsKeptAsideAndDefaultsServed) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty file", ""},
      {"random bytes", RandomBytes(512, 7)},
      {"cut short", R"({"a": 5, "b": "x)"},
      {"NUL byte after valid JSON", std::string("{\"a\": 5}\0\0", 10)},
      {"not an object", "[1, 2]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder tmp;
    std::string file = tmp / Settings::kDefaultFileName;
    WriteFile(file, c.bytes);
    LogCapture log;
    Settings s(tmp.Path());
    EXPECT_EQ(log.Count(), 1) << log.Text();
    EXPECT_TRUE(log.Contains("settings unreadable")) << log.Text();
    EXPECT_FALSE(s.Has("a"));
    EXPECT_EQ(s.GetInt("a", 9), 9);
    ASSERT_FALSE(s.KeptAsidePath().empty());
    EXPECT_EQ(ReadFile(s.KeptAsidePath()), c.bytes);
    // The game goes on and saves a fresh store; the kept copy is not touched.
    s.SetInt("a", 1);
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(Settings(tmp.Path()).GetInt("a", 0), 1);
    EXPECT_EQ(ReadFile(s.KeptAsidePath()), c.bytes);
  }
}

TEST(Settings, AValueOfAnotherTypeIsSkippedAndTheRestKept) {
  struct Case {
    const char* what;
    const char* value;
  };
  const Case cases[] = {
      {"float", "1.5"},
      {"whole float", "12.0"},
      {"int beyond 32 bits", "4294967296"},
      {"below 32 bits", "-2147483649"},
      {"boolean", "true"},
      {"null", "null"},
      {"array", "[1]"},
      {"object", R"({"x": 1})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder tmp;
    std::string file = tmp / Settings::kDefaultFileName;
    const std::string bytes = std::string(R"({"BestScore": 37, "odd": )") + c.value +
                              R"(, "progress": 250, "user_id": "2024_01_02_03_04_05"})";
    WriteFile(file, bytes);
    LogCapture log;
    Settings s(tmp.Path());
    EXPECT_EQ(log.Count(), 1) << log.Text();
    EXPECT_TRUE(log.Contains("\"odd\"")) << log.Text();
    EXPECT_FALSE(log.Contains("unreadable")) << log.Text();
    EXPECT_TRUE(s.KeptAsidePath().empty());
    EXPECT_EQ(s.GetInt("BestScore", 0), 37);
    EXPECT_EQ(s.GetInt("progress", 0), 250);
    EXPECT_EQ(s.GetString("user_id", ""), "2024_01_02_03_04_05");
    EXPECT_FALSE(s.Has("odd"));
    EXPECT_EQ(s.GetInt("odd", 9), 9);
    // The file is left as it was until the game saves; then the good keys go out again.
    EXPECT_EQ(ReadFile(file), bytes);
    s.SetInt("die_times", 1);
    ASSERT_TRUE(s.Save());
    Settings again(tmp.Path());
    EXPECT_EQ(again.GetInt("BestScore", 0), 37);
    EXPECT_EQ(again.GetString("user_id", ""), "2024_01_02_03_04_05");
    EXPECT_EQ(again.GetInt("die_times", 0), 1);
  }
}

TEST(Settings, SecondDamagedStoreDoesNotReplaceTheFirstKeptCopy) {
  TempFolder tmp;
  std::string file = tmp / Settings::kDefaultFileName;
  WriteFile(file, "first");
  Settings first(tmp.Path());
  WriteFile(file, "second");  // within the same second: same time stamp
  Settings second(tmp.Path());
  ASSERT_FALSE(first.KeptAsidePath().empty());
  ASSERT_FALSE(second.KeptAsidePath().empty());
  EXPECT_NE(first.KeptAsidePath(), second.KeptAsidePath());
  EXPECT_EQ(ReadFile(first.KeptAsidePath()), "first");
  EXPECT_EQ(ReadFile(second.KeptAsidePath()), "second");
}

TEST(Settings, UnreadableStoreIsKeptAside) {
  TempFolder tmp;
  // A folder where the file should be: opening works, reading fails (even as root).
  std::filesystem::create_directories(tmp / Settings::kDefaultFileName);
  LogCapture log;
  Settings s(tmp.Path());
  EXPECT_EQ(log.Count(), 1) << log.Text();
  EXPECT_TRUE(std::filesystem::is_directory(s.KeptAsidePath()));
  s.SetInt("a", 2);
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(Settings(tmp.Path()).GetInt("a", 0), 2);
}

TEST(Settings, SaveInterruptedBeforeRenameLeavesOldStoreReadable) {
  TempFolder tmp;
  {
    Settings s(tmp.Path());
    s.SetInt("progress", 1);
    ASSERT_TRUE(s.Save());
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The process dies after the new store is written and synced, before the rename.
    Settings s(tmp.Path());
    s.SetInt("progress", 2);
    s.SetBeforeRenameHook([] {
      _exit(0);
      return true;
    });
    s.Save();
    _exit(3);  // the hook did not run
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::string file = tmp / Settings::kDefaultFileName;
  ASSERT_TRUE(Exists(file + ".tmp")) << "the child never got as far as the rename";
  EXPECT_NE(ReadFile(file + ".tmp").find('2'), std::string::npos);

  Settings s(tmp.Path());
  EXPECT_TRUE(s.KeptAsidePath().empty());
  EXPECT_EQ(s.GetInt("progress", 0), 1);
  // The leftover temporary file does not stand in the way of the next save.
  s.SetInt("progress", 3);
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(Settings(tmp.Path()).GetInt("progress", 0), 3);
}

TEST(Settings, ASaveNeverWritesThroughALinkPlantedAtItsFiles) {
  for (const char* planted : {".tmp", ""}) {
    SCOPED_TRACE(std::string("link at settings.json") + planted);
    TempFolder tmp;
    WriteFile(tmp / "victim.txt", "keep");
    std::filesystem::create_directories(tmp / "data");
    std::filesystem::create_symlink(tmp / "victim.txt", tmp / (std::string("data/settings.json") + planted));
    Settings s(tmp / "data");
    s.SetInt("progress", 5);
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(ReadFile(tmp / "victim.txt"), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(s.FilePath()));
    EXPECT_EQ(Settings(tmp / "data").GetInt("progress", 0), 5);
  }
}

// kill -9 at random moments of a process that does nothing but save: after every kill the
// store reads without damage and progress and best score are never behind what was read
// before. The leftover temporary file of a kill never stops the next process's saves.
// The same with the writes on the file-writer thread (the game-over save), killed while
// that thread is writing.
void KillDuringSaves(bool background, int rounds) {
  TempFolder tmp;
  std::mt19937 random(16);
  std::int32_t lastProgress = 0, lastBest = 0;
  int leftovers = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round));
    // The child says when its first save is done, so a loaded machine that starts it late
    // still sees every kill land among saves.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      Settings s(tmp.Path());
      if (!s.KeptAsidePath().empty()) _exit(3);
      FileWriter writer;
      std::int32_t progress = s.GetInt("progress", 0);
      std::int32_t best = s.GetInt("BestScore", 0);
      for (;;) {
        ++progress;
        best = std::max(best, progress / 3);
        s.SetInt("progress", progress);
        s.SetInt("BestScore", best);
        s.SetString("user_id", "2024_01_02_03_04_05-" + std::to_string(progress));
        if (background) {
          if (!s.SaveInBackground(&writer)) _exit(4);
          while (!writer.Idle()) std::this_thread::yield();  // one write queued at a time
        } else if (!s.Save()) {
          _exit(4);
        }
        if (ready[1] >= 0) {
          char one = 1;
          if (write(ready[1], &one, 1) != 1) _exit(5);
          close(ready[1]);
          ready[1] = -1;
        }
      }
    }
    close(ready[1]);
    char one = 0;
    ASSERT_EQ(read(ready[0], &one, 1), 1) << "the saving process never saved";
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 15000));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process ended by itself, code " << WEXITSTATUS(status);
    leftovers += Exists(tmp / (std::string(Settings::kDefaultFileName) + ".tmp"));
    Settings s(tmp.Path());
    ASSERT_TRUE(s.KeptAsidePath().empty()) << "the store did not read after a kill";
    std::int32_t progress = s.GetInt("progress", 0), best = s.GetInt("BestScore", 0);
    ASSERT_GE(progress, lastProgress);
    ASSERT_GE(best, lastBest);
    lastProgress = progress;
    lastBest = best;
  }
  EXPECT_GE(lastProgress, rounds) << "a round without a save";
  ::testing::Test::RecordProperty("saves", lastProgress);
  ::testing::Test::RecordProperty("kills_leaving_a_temporary_file", leftovers);
}

TEST(Settings, AHundredKillsDuringSavesLoseNothing) { KillDuringSaves(false, 100); }

TEST(Settings, AHundredKillsDuringBackgroundSavesLoseNothing) { KillDuringSaves(true, 100); }

TEST(Settings, BackgroundSaveLandsAndALaterSaveIsNeverOverwrittenByIt) {
  TempFolder tmp;
  FileWriter writer;
  Settings s(tmp.Path());
  s.SetInt("die_times", 1);
  writer.Pause();
  ASSERT_TRUE(s.SaveInBackground(&writer));
  EXPECT_FALSE(s.IsDirty());
  EXPECT_FALSE(Exists(s.FilePath())) << "written on the frame, not on the writer's thread";
  writer.Resume();
  s.SetInt("die_times", 2);
  ASSERT_TRUE(s.Save());  // waits for the queued write, then puts the newer store down
  EXPECT_EQ(Settings(tmp.Path()).GetInt("die_times", 0), 2);

  s.SetInt("die_times", 3);
  ASSERT_TRUE(s.SaveInBackground(&writer));
  while (!writer.Idle()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(Settings(tmp.Path()).GetInt("die_times", 0), 3);
}

TEST(Settings, FailedBackgroundSaveIsFoundAndWrittenAgain) {
  TempFolder tmp;
  FileWriter writer;
  const std::filesystem::path folder = tmp / "data";
  Settings s(folder.string());
  s.SetInt("all_score", 10);
  // A file where the folder should be: the write cannot land.
  std::filesystem::remove_all(folder);
  { std::ofstream(folder.string()) << "x"; }
  LogCapture log;
  ASSERT_TRUE(s.SaveInBackground(&writer));
  while (!writer.Idle()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(s.GetStoredInt("all_score", 0), 0) << "the failed write stored nothing";
  EXPECT_EQ(s.GetInt("all_score", 0), 10);
  std::filesystem::remove(folder);
  EXPECT_TRUE(s.SaveIfDirty());
  EXPECT_EQ(s.GetStoredInt("all_score", 0), 10);
  EXPECT_EQ(log.Count(), 1);
  EXPECT_EQ(Settings(folder.string()).GetInt("all_score", 0), 10);
}

TEST(Settings, FailedSaveKeepsWritesPendingAndOldFile) {
  TempFolder tmp;
  Settings s(tmp.Path());
  s.SetInt("all_score", 10);
  ASSERT_TRUE(s.Save());
  std::string before = ReadFile(s.FilePath());

  s.SetInt("all_score", 20);
  s.SetBeforeRenameHook([] { return false; });
  LogCapture log;
  EXPECT_FALSE(s.Save());
  EXPECT_EQ(log.Count(), 1);
  EXPECT_TRUE(s.IsDirty());
  EXPECT_EQ(s.GetStoredInt("all_score", 0), 10) << "what the file holds, not the pending 20";
  EXPECT_EQ(ReadFile(s.FilePath()), before);
  EXPECT_FALSE(Exists(s.FilePath() + ".tmp"));

  s.SetBeforeRenameHook({});
  EXPECT_TRUE(s.SaveIfDirty());
  EXPECT_EQ(Settings(tmp.Path()).GetInt("all_score", 0), 20);
  EXPECT_EQ(s.GetStoredInt("all_score", 0), 20);
  EXPECT_EQ(Settings(tmp.Path()).GetStoredInt("all_score", 0), 20) << "as loaded";
}

TEST(Settings, InvalidUtf8StringIsRefused) {
  TempFolder tmp;
  Settings s(tmp.Path());
  LogCapture log;
  EXPECT_FALSE(s.SetString("name", "bad \xFF\xFE"));
  EXPECT_EQ(log.Count(), 1);
  EXPECT_FALSE(s.Has("name"));
  EXPECT_FALSE(s.IsDirty());
  // A refused write must not poison later saves.
  s.SetString("name", "ok");
  EXPECT_TRUE(s.Save());
}

}  // namespace
