// Replays a second per core of games of 1, 3 and 10 minutes, beside the same minutes played
// live by the bot (the baseline: the frames a client runs). Each record is cut from a game
// the bot plays at full skill on hand-like frame times; the counters give the game time
// each replay covered, since a game that ends early replays only to its end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

#include "bot/AutoPilot.h"
#include "engine/app/Harness.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Assets.h"
#include "engine/services/ServiceHost.h"
#include "play/GameStart.h"
#include "progress/GameData.h"
#include "replay/GameRecordCodec.h"
#include "replay/ReplayRecorder.h"
#include "replay/Replayer.h"
#include "scenes/MainScene.h"
#include "vrellib/AdsManager.h"
#include "vrellib/CameraEffect.h"

namespace {

std::string Assets() {
  const char* root = std::getenv("ORBIT_ASSETS");
  return root ? root : "assets";
}

// The bot plays live for `seconds` of game time (starting over after a crash); the frames
// run, and the record of the game under way at the end.
orbit::GameRecord PlayLive(double seconds, int seed) {
  std::string data = (std::filesystem::temp_directory_path() / ("orbit-replay-bench-" + std::to_string(seed))).string();
  orbit::GameRecord out;
  {
    engine::ServiceHost services(engine::ServiceHostDef{.assetsDir = Assets(), .dataDir = data, .openUrls = false});
    engine::Assets::SetRoot(Assets());
    engine::Random::SetRunSeed(static_cast<uint32_t>(seed));
    engine::Harness h;
    services.AttachTo(h.engine());
    orbit::ReplayRecorder* recorder = nullptr;
    h.engine().RegisterScene(orbit::MainScene::kName, [&](engine::Engine& e) {
      orbit::MainScene::Build(e);
      engine::GameObject* run = e.CreateGameObject("Run");
      run->AddComponent<orbit::AutoPilot>()->skill = 1;
      recorder = run->AddComponent<orbit::ReplayRecorder>();
    });
    h.LoadScene(orbit::MainScene::kName);
    std::mt19937 rng(static_cast<uint32_t>(seed));
    std::uniform_int_distribution<int> ticks(140, 200);
    for (int i = 0; i < 2000000; ++i) {
      h.Step(engine::Time::OnFrameGrid(static_cast<float>(ticks(rng)) * 1e-4f));
      if (recorder->current() && recorder->current()->GameSeconds() >= seconds) {
        out = *recorder->current();
        break;
      }
    }
  }
  engine::Random::SetRunSeed(std::nullopt);
  orbit::GameStart::Reset();
  orbit::GameData::ResetInstance();
  vrel::AdsManager::ResetInstance();
  vrel::CameraEffect::ResetInstance();
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  return out;
}

const orbit::GameRecord& RecordOf(int minutes) {
  static std::map<int, orbit::GameRecord> records;
  auto it = records.find(minutes);
  if (it == records.end()) it = records.emplace(minutes, PlayLive(minutes * 60.0, 40 + minutes)).first;
  return it->second;
}

void BM_Replay(benchmark::State& state) {
  const orbit::GameRecord& record = RecordOf(static_cast<int>(state.range(0)));
  const std::string bytes = orbit::GameRecordCodec::Encode(record);
  orbit::Replayer replayer(Assets());
  orbit::Replayer::Result last;
  for (auto _ : state) last = replayer.RunBytes(bytes);
  state.counters["replays_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["frames"] = static_cast<double>(last.frames);
  state.counters["record_bytes"] = static_cast<double>(bytes.size());
  double replayed = 0;
  for (uint32_t i = 0; i < last.frames && i < record.frameTimes.size(); ++i) replayed += record.frameTimes[i];
  state.counters["game_s"] = replayed;
  state.SetLabel(last.error.empty() ? "ended" : last.error);
}
BENCHMARK(BM_Replay)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The record that starved the verifier: the frame cap's worth of frames at time scale 0, no
// taps; what the decoder that now stands in front of the queue spends refusing it, beside the
// replay of the most paused record it still takes (its bounds: 600 s, 66,000 frames).
orbit::GameRecord PausedRecord(uint32_t frames) {
  orbit::GameRecord r;
  r.frameTimes.assign(frames, 1 / 110.f);
  r.scales.push_back({0, 0.f});
  return r;
}
orbit::GameRecord PausedRecord() { return PausedRecord(orbit::GameRecordCodec::kMaxFrames); }

void BM_ReplayPausedAtTheBound(benchmark::State& state) {
  const orbit::GameRecord record = PausedRecord(orbit::GameRecordCodec::kMaxPausedFrames);
  orbit::Replayer replayer(Assets());
  orbit::Replayer::Result last;
  for (auto _ : state) last = replayer.Run(record);
  state.counters["frames"] = static_cast<double>(last.frames);
  state.counters["record_bytes"] = static_cast<double>(orbit::GameRecordCodec::Encode(record).size());
  state.SetLabel(last.error);
}
BENCHMARK(BM_ReplayPausedAtTheBound)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_DecodePausedRefused(benchmark::State& state) {
  const std::string bytes = orbit::GameRecordCodec::Encode(PausedRecord());
  std::string error;
  for (auto _ : state) error = orbit::GameRecordCodec::Decode(bytes).error;
  state.SetLabel(error);
}
BENCHMARK(BM_DecodePausedRefused)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the front's decode costs an honest upload: a real 3-minute record.
void BM_DecodeRealGame(benchmark::State& state) {
  const std::string bytes = orbit::GameRecordCodec::Encode(RecordOf(3));
  for (auto _ : state) benchmark::DoNotOptimize(orbit::GameRecordCodec::Decode(bytes));
}
BENCHMARK(BM_DecodeRealGame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the same minutes run live by the bot, with its taps and the scene's UI.
void BM_LivePlay(benchmark::State& state) {
  const double seconds = static_cast<double>(state.range(0)) * 60;
  for (auto _ : state) benchmark::DoNotOptimize(PlayLive(seconds, 40 + static_cast<int>(state.range(0))));
  state.counters["plays_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LivePlay)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
