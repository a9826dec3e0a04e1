#pragma once
// Layer rule of the source tree: the engine includes only the engine, VrelLib the engine
// and itself, the game anything of src/, the server itself and the game; inside the engine each
// group includes only the groups below it, and each game folder only its own tier and those
// below (level, progress and play; screens; the bot; scenes).
#include <filesystem>
#include <string>
#include <vector>

namespace tools {

struct IncludeViolation {
  std::string file;  // relative to the checked root
  int line = 0;
  std::string included;
  std::string rule;
};

// Scans src/ and server/ below root for quoted includes that point up a layer.
std::vector<IncludeViolation> CheckIncludes(const std::filesystem::path& root);

}  // namespace tools
