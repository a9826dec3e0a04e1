#pragma once
// Finds installed font files through fontconfig, by pattern ("sans-serif",
// "sans-serif:lang=zh-cn"). We ship no font files; the system's are used.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FontFile {
  std::string path;
  int faceIndex = 0;  // within a .ttc collection
};

class FontLocator {
 public:
  // The best match fontconfig has, or nothing when the pattern does not parse or no font
  // is installed at all.
  static std::optional<FontFile> Find(std::string_view pattern);
  // Several at once, in order, reading the installed fonts' list once.
  static std::vector<std::optional<FontFile>> Find(std::span<const std::string> patterns);
};

}  // namespace engine
