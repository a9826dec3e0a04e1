#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/services/ScratchFolder.h"

namespace {

// A headless run's stored settings go with its folder, nested folders and all.
TEST(ScratchFolder, IsMadeFreshAndGoesWithEverythingInIt) {
  std::filesystem::path kept;
  {
    engine::ScratchFolder a("orbit-scratch-test");
    engine::ScratchFolder b("orbit-scratch-test");
    ASSERT_FALSE(a.path().empty());
    EXPECT_NE(a.path(), b.path());
    kept = a.path();
    EXPECT_TRUE(std::filesystem::is_directory(kept));
    std::filesystem::create_directories(kept / "inner");
    std::ofstream(kept / "inner" / "settings.json") << "{}";
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

}  // namespace
