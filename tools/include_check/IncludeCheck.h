#pragma once
// Layer rule of the source tree: the engine includes only the engine, VrelLib the engine
// and itself, the game anything of src/, the server itself and the game; only the engine
// includes a header in an internal/ folder; inside the engine each group includes only the
// groups below it, and each game folder only its own tier and those below (services,
// progress, play, level, screens, the bot, scenes, replay, cli), so a cycle between two
// folders is always reported. Includes are resolved as the compiler does: quoted ones
// beside the file first (relative paths included), then quoted or angle-bracket ones from
// the include roots.
#include <filesystem>
#include <string>
#include <vector>

namespace tools {

struct IncludeViolation {
  std::string file;  // relative to the checked root
  int line = 0;
  std::string included;  // as written: "a/b.h" or <a/b.h>
  std::string rule;
};

// Scans src/ and server/ below root for includes that break the rule.
std::vector<IncludeViolation> CheckIncludes(const std::filesystem::path& root);

}  // namespace tools
