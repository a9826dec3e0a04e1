/*
 * Checks the two ways an append to a file of JSON lines must fail without harm to what is there: a
 * write cut short, and a path that is a link. In both, Append returns false, the cause is logged
 * and the existing bytes stay the same.
 */
#include "engine/services/internal/JsonLinesFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "engine/core/Log.h"
#include "support/TempFolder.h"

using engine::LogCapture;
using enginetest::ReadFile;
using enginetest::TempFolder;
using enginetest::WriteFile;
using nlohmann::json;

namespace {

// Under a file size limit the first write of a line is short and the next one fails.
TEST(JsonLinesFile, ALineCutShortByTheFileSizeLimitIsTakenBackAndTheRealErrorLogged) {
  TempFolder tmp;
  const std::string file = tmp / "journal.jsonl";
  // A whole line has to be there first, to show that only the torn part is removed.
  ASSERT_TRUE(engine::JsonLinesFile(file).Append(json{{"name", "GameStart:Google"}}));
  const std::string before = ReadFile(file);
  ASSERT_FALSE(before.empty());
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // Runs in a child because the size limit would also hit the files of later tests. Exit code 10
  // means the limit could not be set, so nothing was tested.
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);  // as the game does at start; the default kills
    // A write crossing the limit stores the 10 bytes that fit; the next one fails with "File too
    // large", the text looked for in the log.
    rlimit limit{static_cast<rlim_t>(before.size() + 10), static_cast<rlim_t>(before.size() + 10)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
    LogCapture log;
    bool written = engine::JsonLinesFile(file).Append(json{{"name", "a line longer than ten bytes"}});
    if (written) _exit(1);
    if (!log.Contains("File too large")) _exit(2);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported written, 2: the log does not name the error";
  EXPECT_EQ(ReadFile(file), before);  // no torn line
}

TEST(JsonLinesFile, AFileThatIsNotRegularOrIsALinkIsNotAppendedTo) {
  TempFolder tmp;
  WriteFile(tmp / "victim.txt", "keep");
  std::filesystem::create_symlink(tmp / "victim.txt", tmp / "journal.jsonl");
  LogCapture log;
  EXPECT_FALSE(engine::JsonLinesFile(tmp / "journal.jsonl").Append(json{{"a", 1}}));
  // The target keeps its bytes, so the link was not followed for writing.
  EXPECT_EQ(ReadFile(tmp / "victim.txt"), "keep");
  EXPECT_EQ(log.Count(), 1) << log.Text();
}

}  // namespace
