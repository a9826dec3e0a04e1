// Command line and start of Orbit Leap.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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
#include "scenes/SceneCatalog.h"
#include "services/RankAddress.h"
#include "replay/GameRecordCodec.h"
#include "replay/Replayer.h"
#include "play/LastGameRecord.h"
#include "replay/ReplayRecorder.h"
#include "vrellib/Helper.h"

namespace {

const char* kHelp =
    "usage: orbitleap [options]\n"
    "  --headless            offscreen video and silent audio (no display needed)\n"
    "  --no-render           run the frames without any drawing\n"
    "  --frames N            stop after N frames\n"
    "  --fixed-dt S          every frame advances S seconds of game time\n"
    "  --seed N              seed for every random choice; with --fixed-dt a run repeats exactly\n"
    "  --window WxH          window size in points (default 450x800)\n"
    "  --screenshot FILE     save the last frame as PNG\n"
    "  --frame-log FILE      one line per frame: its number, milliseconds, screens of pixels\n"
    "                        drawn, peak memory in MB so far, and what it did (textures\n"
    "                        uploaded, shaders compiled, level pieces laid out, glyphs added)\n"
    "  --report              print one JSON line at exit (frames, frame times, games, scores,\n"
    "                        best_score and progress as stored, revives_landed: revives whose\n"
    "                        plane landed on a circle, rank: the live rank of the last game,\n"
    "                        rank_list_size: the entries of the last rank list (null without\n"
    "                        one), rss_mb: peak memory, the live textures and render targets\n"
    "                        with their megabytes)\n"
    "  --autoplay            the bot plays: launches, revives once a game, closes adverts, replays\n"
    "  --autoplay-skill S    0..1 (default 0.8): the share of rides on which the bot taps at the\n"
    "                        right moment; on the others it taps at a moment that crashes\n"
    "  --assets DIR          the read-only data folder (default: assets/ next to the binary)\n"
    "  --data-dir DIR        the writable data folder (default: the user's preference folder)\n"
    "  --lang en|zh          the device language\n"
    "  --gameservices MODE   'offline' makes the game-services sign-in fail\n"
    "  --ads MODE            adverts 'fill' always, never ('nofill'), or 'fail' with network errors\n"
    "  --rank-server URL     the rank server's base address (http:// or https://), instead of\n"
    "                        \"rank_server\" in the data folder's AppInfo.json\n"
    "  --moregame-server URL the more-games server's base address (default: AppInfo's moregame_server)\n"
    "  --scene NAME          start in this scene instead of the start-up scene; 'list' prints\n"
    "                        every scene with one line each (the sandboxes play by themselves\n"
    "                        under --autoplay)\n"
    "  --record-dir DIR      write the record of every finished game to DIR, one file a game\n"
    "  --replay FILE         replay a game's record headless and print what it saw as JSON\n"
    "                        (exit 0 when the record replays, 1 when it is refused)\n"
    "  --help                this text\n";

bool ParseSize(std::string_view s, int& w, int& h) {
  size_t x = s.find('x');
  if (x == std::string_view::npos) return false;
  w = std::atoi(std::string(s.substr(0, x)).c_str());
  h = std::atoi(std::string(s.substr(x + 1)).c_str());
  return w > 0 && h > 0;
}

std::string DefaultAssets(const char* argv0) {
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
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(dir, ec);
  if (ec) return dir;
  std::string out = p.lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// A seeded run reads the wall clock as its start (in whole seconds) plus the game's
// unscaled time, so waits measured in real seconds (the advert interval) repeat too.
void UseGameClock() {
  using namespace std::chrono;
  const auto start = time_point_cast<seconds>(system_clock::now());
  vrel::Helper::utcClock = [start] {
    return start + duration_cast<system_clock::duration>(duration<double>(engine::Time::unscaledTimeAsDouble()));
  };
}

// Every game of the main scene is recorded: the last finished one goes up with its score as
// the proof, and with --record-dir each is also written to a file of its own, named by the
// game's number in this run and its seed.
void AddGameRecords(const std::string& dir, engine::GameObject* run) {
  if (!dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) engine::LogError("record dir: cannot make " + dir + " (" + ec.message() + ")");
  }
  auto* recorder = run->AddComponent<orbit::ReplayRecorder>();
  recorder->onGame = [dir, games = 0](const orbit::GameRecord& record) mutable {
    std::string bytes = orbit::GameRecordCodec::Encode(record);
    ++games;
    if (!dir.empty()) {
      std::string path = dir + "/game-" + std::to_string(games) + "-" + std::to_string(record.seed) + ".olr";
      std::string error;
      if (!engine::AtomicFile::Write(path, bytes, error)) engine::LogError("record: cannot write " + path + " (" + error + ")");
    }
    orbit::LastGameRecord::Set(std::move(bytes));
  };
}

int Replay(const std::string& file, const std::string& assetsDir) {
  std::string bytes, error;
  bool missing = false;
  nlohmann::json out;
  // Read no more than a record may hold, plus one byte to see it is too long.
  if (!engine::AtomicFile::Read(file, bytes, error, missing, orbit::GameRecordCodec::kMaxRecordBytes + 1)) {
    out = {{"ok", false}, {"error", missing ? "no such file" : error}};
  } else {
    orbit::Replayer::Result r = orbit::Replayer(assetsDir).RunBytes(bytes);
    out = {{"ok", r.ok}, {"score", r.score}, {"launches", r.launches}, {"revives", r.revives},
           {"frames", r.frames}, {"game_seconds", r.gameSeconds}};
    if (!r.ok) out["error"] = r.error;
  }
  std::printf("%s\n", out.dump().c_str());
  return out["ok"].get<bool>() ? 0 : 1;
}

bool ParseSkill(const char* s, std::optional<float>& skill) {
  char* end = nullptr;
  float v = std::strtof(s, &end);
  if (end == s || *end != '\0' || !(v >= 0.f && v <= 1.f)) return false;
  skill = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  engine::AppConfig config;
  orbit::LaunchOptions launch;
  std::string recordDir;
  std::string replayFile;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto next = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "orbitleap: %s needs a value\n", what);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--headless") {
      config.headless = true;
    } else if (a == "--no-render") {
      config.noRender = true;
    } else if (a == "--frames") {
      config.frames = std::atoi(next("--frames"));
    } else if (a == "--fixed-dt") {
      config.fixedDt = static_cast<float>(std::atof(next("--fixed-dt")));
    } else if (a == "--seed") {
      launch.seed = static_cast<uint32_t>(std::strtoul(next("--seed"), nullptr, 10));
      launch.hasSeed = true;
    } else if (a == "--autoplay") {
      launch.autoplay = true;
    } else if (a == "--autoplay-skill") {
      if (!ParseSkill(next("--autoplay-skill"), launch.autoplaySkill)) {
        std::fprintf(stderr, "orbitleap: --autoplay-skill wants a number from 0 to 1\n");
        return 2;
      }
    } else if (a == "--window") {
      if (!ParseSize(next("--window"), config.windowWidth, config.windowHeight)) {
        std::fprintf(stderr, "orbitleap: --window wants WxH\n");
        return 2;
      }
    } else if (a == "--screenshot") {
      config.screenshot = next("--screenshot");
    } else if (a == "--frame-log") {
      config.frameLog = next("--frame-log");
    } else if (a == "--report") {
      config.report = true;
    } else if (a == "--assets") {
      config.assetsDir = next("--assets");
    } else if (a == "--data-dir") {
      launch.dataDir = next("--data-dir");
    } else if (a == "--lang") {
      launch.lang = next("--lang");
    } else if (a == "--gameservices") {
      launch.gameServicesOffline = std::string_view(next("--gameservices")) == "offline";
    } else if (a == "--ads") {
      if (!engine::AdsConfig::SetCommandLineOverride(next("--ads"))) {
        std::fprintf(stderr, "orbitleap: --ads wants fill, nofill or fail\n");
        return 2;
      }
    } else if (a == "--rank-server") {
      if (!orbit::RankAddress::SetOverride(next("--rank-server"))) {
        std::fprintf(stderr, "orbitleap: --rank-server wants an http:// or https:// address\n");
        return 2;
      }
    } else if (a == "--moregame-server") {
      launch.moregameServer = next("--moregame-server");
    } else if (a == "--record-dir") {
      recordDir = next("--record-dir");
    } else if (a == "--replay") {
      replayFile = next("--replay");
    } else if (a == "--scene") {
      launch.scene = next("--scene");
    } else {
      std::fprintf(stderr, "orbitleap: unknown option %s (see --help)\n", argv[i]);
      return 2;
    }
  }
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
