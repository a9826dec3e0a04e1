/*
 * Checks that only regular files are read, and that a FIFO in place of a file costs one log line
 * instead of a hang. Opening a FIFO for reading normally waits for a writer, so the calls at risk
 * run inside ExpectReturnsWithoutBlocking. The first test calls AtomicFile::Read directly; the
 * second reaches files through settings, text resources and sprites.
 */
#include "engine/core/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "engine/render/Assets.h"
#include "engine/services/DataFolders.h"
#include "support/FifoGuard.h"
#include "engine/core/Log.h"
#include "engine/services/Settings.h"
#include "support/TempFolder.h"
#include "engine/services/TextResources.h"

using engine::AtomicFile;
using engine::LogCapture;
using enginetest::ExpectReturnsWithoutBlocking;
using enginetest::MakeFifo;
using enginetest::TempFolder;
using enginetest::WriteFile;

namespace {

TEST(AtomicFileRead, OnlyRegularFilesAreRead) {
  TempFolder tmp;
  MakeFifo(tmp / "fifo");
  std::filesystem::create_directories(tmp / "folder");
  // The type that counts is that of the link's target: this one leads to a character device and is
  // refused, while link-to-plain is accepted.
  std::filesystem::create_symlink("/dev/null", tmp / "device");
  WriteFile(tmp / "plain", "text");
  std::filesystem::create_symlink(tmp / "plain", tmp / "link-to-plain");
  struct Case {
    const char* name;
    bool readable;
  };
  for (const Case& c : {Case{"fifo", false}, Case{"folder", false}, Case{"device", false},
                        Case{"plain", true}, Case{"link-to-plain", true}}) {
    SCOPED_TRACE(c.name);
    std::string content, error;
    // Starts true so that the check below proves Read clears it: an entry of the wrong type is
    // unreadable, not missing.
    bool missing = true, ok = false;
    ExpectReturnsWithoutBlocking(tmp / c.name, [&] { ok = AtomicFile::Read(tmp / c.name, content, error, missing); });
    EXPECT_EQ(ok, c.readable) << error;
    EXPECT_FALSE(missing);
    if (!c.readable) EXPECT_EQ(error, "not a regular file");
    if (c.readable) EXPECT_EQ(content, "text");
  }
  std::string content, error;
  bool missing = false;
  // The size limit is inclusive: the four bytes of "text" fail at 3 and pass at 4.
  EXPECT_FALSE(AtomicFile::Read(tmp / "plain", content, error, missing, 3));
  EXPECT_NE(error.find("larger than 3 bytes"), std::string::npos) << error;
  EXPECT_TRUE(AtomicFile::Read(tmp / "plain", content, error, missing, 4));
}

// Every file read from outside: a FIFO in its place makes it unreadable with one line.
TEST(AtomicFileRead, AFifoInPlaceOfAnyFileWeReadIsOneLineNotAHang) {
  struct Case {
    const char* what;
    const char* file;  // under the temporary folder
    const char* logged;
    // Runs with the FIFO already in place and must cause exactly one log line.
    std::function<void(const TempFolder&)> load;
  };
  const Case cases[] = {
      {"store", "data/settings.json", "settings unreadable",
       [](const TempFolder& t) {
         engine::Settings store(t / "data");
         // Nothing could be read, so the caller's default comes back.
         EXPECT_EQ(store.GetInt("progress", 7), 7);
         store.SetInt("progress", 8);
         EXPECT_TRUE(store.Save());  // the FIFO was moved aside; a fresh store is written
       }},
      {"level file", "assets/level.json", "not a regular file",
       [](const TempFolder& t) {
         engine::DataFolders folders(t / "assets", t / "data");
         EXPECT_EQ(engine::TextResources(folders).Load("level"), std::nullopt);
       }},
      {"app settings", "assets/AppInfo.json", "not a regular file",
       [](const TempFolder& t) {
         engine::DataFolders folders(t / "assets", t / "data");
         EXPECT_EQ(engine::TextResources(folders).Load("AppInfo"), std::nullopt);
       }},
      {"image", "assets/bg/bg_1.png", "not a regular file",
       [](const TempFolder& t) {
         engine::Assets::SetRoot(t / "assets");
         engine::Sprite s = engine::Assets::LoadSprite("bg/bg_1.png");
         EXPECT_EQ(s.rect.width, 64);  // the placeholder
         // The cache outlives this case, so it is emptied before other loads can meet its entries.
         engine::Assets::ClearCache();
       }},
  };
  // The asset root is shared by the whole process, so it is saved here and put back after the
  // loop.
  const std::string root = engine::Assets::Root();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder tmp;
    std::filesystem::create_directories(std::filesystem::path(tmp / c.file).parent_path());
    std::filesystem::create_directories(tmp / "data");
    MakeFifo(tmp / c.file);
    // A new capture for each case, so the count covers that case alone.
    LogCapture log;
    ExpectReturnsWithoutBlocking(tmp / c.file, [&] { c.load(tmp); });
    EXPECT_EQ(log.Count(), 1) << log.Text();
    EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
  }
  engine::Assets::SetRoot(root);
}

}  // namespace
