// Command line and start of Orbit Leap.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/GameObject.h"
#include "engine/render/Assets.h"
#include "engine/services/HostPlatform.h"
#include "engine/core/Log.h"
#include "engine/services/ads/HouseAdverts.h"
#include "engine/core/Random.h"
#include "engine/services/ServiceHost.h"
#include "engine/services/Settings.h"
#include "engine/app/TerminationSignal.h"
#include "engine/core/Time.h"
#include "engine/services/ads/AdsConfig.h"
#include "cli/GameOptions.h"
#include "scenes/SceneCatalog.h"
#include "services/RankAddress.h"
#include "replay/GameRecordCodec.h"
#include "replay/Replayer.h"
#include "play/LastGameRecord.h"
#include "replay/ReplayRecorder.h"
#include "vrellib/Helper.h"

namespace {

std::string DefaultAssets(const char* argv0) {
  // SDL's base path ends with a separator, so "assets" is appended as it is. The string belongs to
  // the caller and has to go back through SDL_free, after the copy is made. When SDL cannot tell
  // the path, the result is relative to the working folder.
  if (char* base = SDL_GetBasePath()) {
    std::string dir = std::string(base) + "assets";
    SDL_free(base);
    return dir;
  }
  (void)argv0;
  return "assets";
}

// Image paths are built on the folder in more than one place, and a relative folder ends up
// taken relative to itself (assets/assets/...): it is made absolute once, at start.
std::string AbsoluteFolder(const std::string& dir) {
  // The error_code overload reports a failure instead of throwing; the folder is then used just as
  // it was given.
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(dir, ec);
  if (ec) return dir;
  // Normalising works on the text alone and keeps a trailing slash: "./assets/" under /opt/game
  // becomes "/opt/game/assets/", and the loop then takes the slash off. The size test keeps the
  // root folder "/" from becoming empty.
  std::string out = p.lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// A seeded run reads the wall clock as its start (in whole seconds) plus the game's
// unscaled time, so waits measured in real seconds (the advert interval) repeat too.
void UseGameClock() {
  using namespace std::chrono;
  // Read once and captured by value below, so the wall clock has no say after this point. Only the
  // spans between two readings repeat from run to run; the start itself still differs.
  const auto start = time_point_cast<seconds>(system_clock::now());
  vrel::Helper::utcClock = [start] {
    return start + duration_cast<system_clock::duration>(duration<double>(engine::Time::unscaledTimeAsDouble()));
  };
}

// Every game of the main scene is recorded: the last finished one goes up with its score as
// the proof, and with --record-dir each is also written to a file of its own, named by the
// game's number in this run and its seed.
void AddGameRecords(const std::string& dir, engine::GameObject* run) {
  // An empty folder name means no files, yet the recorder below is added all the same, because the
  // last record is kept in memory either way. A folder that already exists is no error, and one
  // that cannot be made is logged without stopping the run.
  if (!dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) engine::LogError("record dir: cannot make " + dir + " (" + ec.message() + ")");
  }
  auto* recorder = run->AddComponent<orbit::ReplayRecorder>();
  // The lambda is mutable so that it can carry its own game count. The count goes up before the
  // folder test and whether or not the write succeeds, so a file keeps the game's true number: the
  // second game with seed 77 is written as game-2-77.olr.
  recorder->onGame = [dir, games = 0](const orbit::GameRecord& record) mutable {
    std::string bytes = orbit::GameRecordCodec::Encode(record);
    ++games;
    if (!dir.empty()) {
      std::string path = dir + "/game-" + std::to_string(games) + "-" + std::to_string(record.seed) + ".olr";
      std::string error;
      if (!engine::AtomicFile::Write(path, bytes, error)) engine::LogError("record: cannot write " + path + " (" + error + ")");
    }
    // Has to come last: the bytes are moved away here, and the file write above still needs them.
    orbit::LastGameRecord::Set(std::move(bytes));
  };
}

// Prints one line of JSON whatever happens and turns "ok" into the exit code. A file that cannot
// be read never gets to the Replayer and yields only "ok" and "error".
int Replay(const std::string& file, const std::string& assetsDir) {
  std::string bytes, error;
  bool missing = false;
  nlohmann::json out;
  // Read no more than a record may hold, plus one byte to see it is too long.
  if (!engine::AtomicFile::Read(file, bytes, error, missing, orbit::GameRecordCodec::kMaxRecordBytes + 1)) {
    out = {{"ok", false}, {"error", missing ? "no such file" : error}};
  } else {
    orbit::Replayer::Result r = orbit::Replayer(assetsDir).RunBytes(bytes);
    // The figures are written for a refused record too; "error" is added only in that case.
    out = {{"ok", r.ok}, {"score", r.score}, {"launches", r.launches}, {"revives", r.revives},
           {"frames", r.frames}, {"game_seconds", r.gameSeconds}};
    if (!r.ok) out["error"] = r.error;
  }
  std::printf("%s\n", out.dump().c_str());
  // Both branches above set "ok" to a boolean, which this read relies on.
  return out["ok"].get<bool>() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  orbit::ParsedGameOptions parsed = orbit::ParseGameOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::fprintf(stderr, "orbitleap: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options->help) {
    std::fputs(orbit::GameUsage().c_str(), stdout);
    return 0;
  }
  engine::AppConfig config = parsed.options->config;
  orbit::LaunchOptions launch = parsed.options->launch;
  const std::string recordDir = parsed.options->recordDir;
  const std::string replayFile = parsed.options->replayFile;
  // Both were checked by the parser.
  if (!parsed.options->ads.empty()) engine::AdsConfig::SetCommandLineOverride(parsed.options->ads);
  if (!parsed.options->rankServer.empty()) orbit::RankAddress::SetOverride(parsed.options->rankServer);
  launch.addRunParts = [recordDir](engine::Engine&, engine::GameObject* run) { AddGameRecords(recordDir, run); };
  if (launch.scene == "list") {
    for (const std::string& line : orbit::SceneCatalog::ListLines()) std::printf("%s\n", line.c_str());
    return 0;
  }
  if (config.assetsDir.empty()) config.assetsDir = DefaultAssets(argv[0]);
  config.assetsDir = AbsoluteFolder(config.assetsDir);
  // Downloads are only let into the writable folder by its absolute path.
  if (!launch.dataDir.empty()) launch.dataDir = AbsoluteFolder(launch.dataDir);
  engine::Assets::SetRoot(config.assetsDir);
  if (!replayFile.empty()) return Replay(replayFile, config.assetsDir);
  if (launch.hasSeed) {
    engine::Random::SetRunSeed(launch.seed);
    UseGameClock();
  }

  engine::Application app(config);
  if (!app.Init()) return 1;
  int rc = 0;
  {
    engine::ServiceHost services(engine::ServiceHostDef{.assetsDir = config.assetsDir,
                                                        .dataDir = launch.dataDir,
                                                        .language = launch.lang,
                                                        .gameServicesOffline = launch.gameServicesOffline,
                                                        .openUrls = !config.headless});
    services.AttachTo(app.engine());
    engine::TerminationSignal::Install();
    app.OnSuspend([&services] { services.settings().SaveIfDirty(); });
    app.QuitWhen([&services] { return engine::TerminationSignal::Requested() || services.host().QuitRequested(); });
    if (launch.hasSeed) engine::HouseAdverts::Get().SetSeed(launch.seed);
    if (!orbit::SceneCatalog::Start(app, launch)) return 1;
    rc = app.Run();
    app.Shutdown();  // the scene goes while the services it uses are still here
  }
  return rc;
}
