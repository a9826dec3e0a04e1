#pragma once
// The command line of the game binary, read into the app's and the launch's settings. Every
// value is checked here, so a run never starts on a number it could not read.
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "scenes/SceneCatalog.h"

namespace orbit {

struct GameOptions {
  engine::AppConfig config;
  LaunchOptions launch;
  std::string recordDir;
  std::string replayFile;
  std::string ads;         // fill|nofill|fail, empty: the data folder's setting
  std::string rankServer;  // checked by RankAddress::Normalize, empty: AppInfo's
  bool help = false;
};

struct ParsedGameOptions {
  std::optional<GameOptions> options;
  std::string error;  // one line naming the option, when options is empty
};

// args without the program's name.
ParsedGameOptions ParseGameOptions(const std::vector<std::string>& args);

std::string GameUsage();

}  // namespace orbit
