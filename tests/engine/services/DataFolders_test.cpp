/*
 * Checks how names are joined to the read-only and writable folders, and how those folders are
 * chosen. A name that could lead outside its folder gives no path and a log line. The read-only
 * folder is taken from the option, then the environment, then the program's own folder; the
 * writable one is made only when its path is asked for.
 */
#include "engine/services/DataFolders.h"

#include "engine/core/Log.h"
#include "support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

using engine::DataFolders;
using engine::DataFoldersDef;
using engine::LogCapture;
using enginetest::Exists;
using enginetest::TempFolder;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // Null for value unsets the variable. The name is kept as a pointer, so it must outlive this
  // object; the old value is copied, since setenv may invalidate what getenv returned.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty means the variable was not set, which differs from set to an empty string.
  std::optional<std::string> old_;
};

TEST(DataFolders, NamesMustStayInsideTheirFolder) {
  struct Case {
    std::string name;
    bool safe;
  };
  // Only a part that is exactly two dots is refused, so "..a" passes, while "a/.." fails although
  // it would end up inside. The NUL case gives its length, as the literal would otherwise end at
  // "a".
  const Case cases[] = {
      {"level.json", true},      {"bg/bg_1.png", true},       {"a/./b", true},
      {"..a", true},             {"a..b/c", true},            {"", false},
      {"..", false},             {"../x", false},             {"a/../../x", false},
      {"a/..", false},           {"/etc/passwd", false},      {std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    EXPECT_EQ(DataFolders::IsSafeRelative(c.name), c.safe);
  }
  TempFolder tmp;
  // One folder is given with a trailing slash and one without; both must join with a single slash.
  DataFolders folders(tmp / "ro/", tmp / "rw");
  EXPECT_EQ(folders.ReadOnlyFile("level.json"), tmp / "ro/level.json");
  EXPECT_EQ(folders.WritableFile("moregame/icon.png"), tmp / "rw/moregame/icon.png");
  LogCapture log;
  EXPECT_FALSE(folders.ReadOnlyFile("../secret"));
  EXPECT_FALSE(folders.WritableFile("/tmp/x"));
  EXPECT_EQ(log.Count(), 2);
}

TEST(DataFolders, ReadOnlyFolderComesFromOptionThenEnvThenBinary) {
  TempFolder tmp;
  {
    ScopedEnv env("ORBIT_ASSETS", (tmp / "env").c_str());
    EXPECT_EQ(DataFolders::Resolve({.assetsDir = tmp / "option"}).ReadOnlyPath(), tmp / "option");
    EXPECT_EQ(DataFolders::Resolve({}).ReadOnlyPath(), tmp / "env");
  }
  // Without this, a value from the shell that runs the tests would win over the program's folder.
  ScopedEnv env("ORBIT_ASSETS", nullptr);
  char* base = SDL_GetBasePath();
  ASSERT_NE(base, nullptr);
  // SDL's base path already ends with a separator, so none is added before the folder name.
  EXPECT_EQ(DataFolders::Resolve({}).ReadOnlyPath(), std::string(base) + "assets");
  SDL_free(base);
}

TEST(DataFolders, WritableFolderIsMadeOnFirstUse) {
  TempFolder tmp;
  {
    DataFolders folders = DataFolders::Resolve({.dataDir = tmp / "deep/data"});
    // Resolving alone makes nothing; asking for the path does, missing parents included.
    EXPECT_FALSE(Exists(tmp / "deep/data"));
    EXPECT_EQ(folders.WritablePath(), tmp / "deep/data");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "deep/data"));
  }
  // Without --data-dir: SDL's preference path, which follows XDG_DATA_HOME.
  ScopedEnv xdg("XDG_DATA_HOME", tmp.Path().c_str());
  DataFolders folders = DataFolders::Resolve({});
  std::string expected = tmp / DataFolders::kPrefApp;
  EXPECT_EQ(folders.WritablePath(), expected);
  EXPECT_TRUE(std::filesystem::is_directory(expected));
}

}  // namespace
