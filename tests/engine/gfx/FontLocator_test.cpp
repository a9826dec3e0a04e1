#include "engine/gfx/FontLocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Looked up together (one fontconfig load), each pattern finds what it finds alone, in order.
TEST(FontLocatorTest, SeveralPatternsAtOnceMatchEachAlone) {
  const std::vector<std::string> patterns = {"sans-serif:lang=zh-cn", "sans-serif", "sans-serif:lang=zh-cn"};
  const std::vector<std::optional<FontFile>> together = FontLocator::Find(std::span<const std::string>(patterns));
  ASSERT_EQ(together.size(), patterns.size());
  for (size_t i = 0; i < patterns.size(); ++i) {
    SCOPED_TRACE(patterns[i]);
    const std::optional<FontFile> alone = FontLocator::Find(std::string_view(patterns[i]));
    ASSERT_TRUE(alone.has_value());
    ASSERT_TRUE(together[i].has_value());
    EXPECT_EQ(together[i]->path, alone->path);
    EXPECT_EQ(together[i]->faceIndex, alone->faceIndex);
  }
  EXPECT_NE(together[0]->path, together[1]->path);  // the Chinese face is not the Latin one
  EXPECT_TRUE(FontLocator::Find(std::span<const std::string>()).empty());
}

}  // namespace
}  // namespace engine
