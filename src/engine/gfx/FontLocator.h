#pragma once
// Finds font files by pattern ("sans-serif", "sans-serif:lang=zh-cn"): natively the installed
// ones through fontconfig; the browser build packs its own two with the assets.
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
