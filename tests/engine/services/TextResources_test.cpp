/*
 * Checks text lookup by bare name in the first folder given to DataFolders, including names that
 * must give nullopt.
 */
#include "engine/services/TextResources.h"

#include "engine/services/DataFolders.h"
#include "engine/core/Log.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using engine::DataFolders;
using engine::LogCapture;
using engine::TextResources;
using enginetest::TempFolder;
using enginetest::WriteFile;

namespace {

TEST(TextResources, LoadsByNameFromTheReadOnlyFolder) {
  TempFolder tmp;
  WriteFile(tmp / "assets/level.json", "[1]");
  WriteFile(tmp / "assets/AppInfo.json", "\xEF\xBB\xBF{\"is_debug\": false}");
  WriteFile(tmp / "secret.json", "outside");
  DataFolders folders(tmp / "assets", tmp / "data");
  TextResources resources(folders);

  EXPECT_EQ(resources.Load("level"), "[1]");
  EXPECT_EQ(resources.Load("AppInfo"), "{\"is_debug\": false}");  // byte-order mark dropped

  // Capturing starts after the good loads and is counted before the later bad ones, so the single
  // entry belongs to "missing".
  LogCapture log;
  EXPECT_EQ(resources.Load("missing"), std::nullopt);
  EXPECT_EQ(log.Count(), 1);
  EXPECT_TRUE(log.Contains("missing"));
  // secret.json does exist one level above assets, so nullopt means the lookup stayed inside its
  // folder.
  EXPECT_EQ(resources.Load("../secret"), std::nullopt);
  EXPECT_EQ(resources.Load("level.json"), std::nullopt);  // names carry no extension
}

}  // namespace
