#include "replay/Replayer.h"

#include <optional>
#include <utility>
#include <vector>

#include "bot/AutoPilot.h"
#include "engine/app/Harness.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/render/Assets.h"
#include "engine/services/ScratchFolder.h"
#include "engine/services/ServiceHost.h"
#include "play/ArrowController.h"
#include "play/CrashAndRevive.h"
#include "play/GameManager.h"
#include "play/GameStart.h"
#include "play/ScoreManager.h"
#include "progress/GameData.h"
#include "replay/GameRecordCodec.h"
#include "scenes/MainScene.h"
#include "vrellib/AdsManager.h"
#include "vrellib/CameraEffect.h"
#include "vrellib/GameIO.h"
#include "vrellib/TextureCache.h"

namespace orbit {
namespace {

// The portrait screen every replay plays on; what the game does depends on no pixel of it.
constexpr int kScreenWidth = 720;
constexpr int kScreenHeight = 1280;

// Run at both ends of a replay, so it neither starts from instances an earlier game in this
// process left nor leaves its own behind.
void DropProcessRecords() {
  GameData::ResetInstance();
  vrel::AdsManager::ResetInstance();
  vrel::CameraEffect::ResetInstance();
  vrel::TextureCache::ResetInstance();
}

// Process-wide state a replay sets, put back whatever way it ends.
class ReplayScope {
 public:
  ReplayScope(const GameRecord& record) {
    DropProcessRecords();
    GameStart::Reset();
    GameStart::UseSeedOnce(record.seed);
    CrashAndRevive::StandInForScreens(record.reviveOffered);
  }
  // Runs on Run's early returns too, and after the engine and the services are gone, since Run
  // declares both later than the scope. The time scale needs resetting because the record's last
  // scale change may have left another value.
  ~ReplayScope() {
    CrashAndRevive::StandInForScreens(std::nullopt);
    GameStart::Reset();
    engine::Time::SetTimeScale(1);
    DropProcessRecords();
  }
  ReplayScope(const ReplayScope&) = delete;
  ReplayScope& operator=(const ReplayScope&) = delete;
};

std::string FrameText(uint32_t frame) { return "frame " + std::to_string(frame); }

}  // namespace

Replayer::Replayer(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

Replayer::Result Replayer::RunBytes(std::string_view bytes) const {
  GameRecordCodec::Decoded decoded = GameRecordCodec::Decode(bytes);
  if (!decoded.record) return Result{.error = decoded.error};
  return Run(*decoded.record);
}

Replayer::Result Replayer::Run(const GameRecord& record) const {
  Result result;
  // An empty string from Check means the record passed. The frame list is tested as well because
  // the last frame is computed as size - 1, which would wrap round for an empty list.
  if (std::string why = GameRecordCodec::Check(record); !why.empty() || record.frameTimes.empty()) {
    result.error = why.empty() ? "no frames" : why;
    return result;
  }
  // Taken from the record, not measured, so it is filled in even when the replay fails further
  // down.
  result.gameSeconds = record.GameSeconds();
  // Declared before the services and the engine, so the folder outlives both of its users.
  engine::ScratchFolder scratch("orbit-replay");
  if (scratch.path().empty()) {
    result.error = "no scratch folder for the replay";
    return result;
  }
  engine::Assets::SetRoot(assetsDir_);
  ReplayScope scope(record);
  // The services are not attached to the frames: web requests (the rank list) never go out.
  engine::ServiceHost services(engine::ServiceHostDef{.assetsDir = assetsDir_, .dataDir = scratch.path(), .openUrls = false});
  vrel::GameIO::SetInt(GameData::choose_key, record.plane);
  // Before the engine: its teardown may still raise the events that write to them.
  std::optional<uint32_t> endedAt;
  // Declared outside the loop because the listeners stamp each event with the frame being played.
  uint32_t frame = 0;
  std::vector<uint32_t> launches;
  engine::Harness h(kScreenWidth, kScreenHeight);
  h.engine().RegisterScene(MainScene::kName, MainScene::Build);
  h.LoadScene(MainScene::kName);

  GameManager* game = GameManager::Instance();
  ArrowController* arrow = ArrowController::Instance();
  if (!game || !arrow || game->GameState() != GameManager::State::Playing) {
    result.error = "the main scene did not start a game";
    return result;
  }
  // Later failures are ignored once endedAt is set, so the score is the one held at the first.
  game->gameStateChangeEvent.Add([&](GameManager::State s) {
    if (s != GameManager::State::Failed || endedAt) return;
    endedAt = frame;
    if (ScoreManager* scores = ScoreManager::Instance()) result.score = scores->CurrentScore();
  });
  arrow->moment.Add([&](ArrowController::Moment m, int32_t) {
    if (m == ArrowController::Moment::Launch) launches.push_back(frame);
    if (m == ArrowController::Moment::Revive) ++result.revives;
  });

  const uint32_t last = static_cast<uint32_t>(record.frameTimes.size() - 1);
  // Each cursor waits at its next entry until the loop reaches that frame, so the lists must be in
  // frame order: with taps {3, 10}, nextTap is 0 up to frame 3, then 1 up to frame 10.
  size_t nextTap = 0, nextRevive = 0, nextScale = 0, nextPlane = 0;
  // The frame in which the game ends is still stepped and counted: an end at frame 41 leaves
  // result.frames at 42.
  for (frame = 0; frame <= last && !endedAt; ++frame) {
    while (nextScale < record.scales.size() && record.scales[nextScale].frame == frame)
      engine::Time::SetTimeScale(record.scales[nextScale++].scale);
    if (nextTap < record.taps.size() && record.taps[nextTap] == frame) {
      ++nextTap;
      std::optional<engine::Vector2> at = AutoPilot::FieldPoint();
      if (!at) {
        result.error = "the UI covers the play field at " + FrameText(frame);
        return result;
      }
      engine::Input::InjectTap(*at);
    }
    if (nextRevive < record.revives.size() && record.revives[nextRevive] == frame) {
      ++nextRevive;
      if (!arrow->AnswerReviveOffer(true)) {
        result.error = "a revive at " + FrameText(frame) + " with no revive offered";
        return result;
      }
    }
    // The offer still open in the last frame was declined, or ran out, then.
    if (frame == last) arrow->AnswerReviveOffer(false);
    h.Step(record.frameTimes[frame]);
    ++result.frames;
    // Plane changes go in after the step, unlike time scales: a change at frame 8 is first stepped
    // with in frame 9.
    while (nextPlane < record.planes.size() && record.planes[nextPlane].frame == frame)
      arrow->ConfigArrow(record.planes[nextPlane++].plane);
  }
  result.launches = static_cast<int32_t>(launches.size());
  // Each launch must fall in the very frame of its tap. With taps {5, 20} and launches {5}, i
  // stops at 1 and the tap at 20 is reported; with taps {5} and launches {5, 9}, the taps run out
  // and the launch at 9 is.
  if (launches != record.taps) {
    size_t i = 0;
    while (i < launches.size() && i < record.taps.size() && launches[i] == record.taps[i]) ++i;
    result.error = i < record.taps.size() ? "the tap at " + FrameText(record.taps[i]) + " launched nothing"
                                          : "a launch at " + FrameText(launches[i]) + " that no tap made";
    return result;
  }
  if (static_cast<size_t>(result.revives) != record.revives.size()) {
    result.error = "the revive did not happen";
    return result;
  }
  if (!endedAt) {
    result.error = "the game did not end by its last frame";
    return result;
  }
  // The loop stops at the record's last frame, so a difference here means the game ended too
  // early.
  if (*endedAt != last) {
    result.error = "the game ended at " + FrameText(*endedAt) + ", the record at " + FrameText(last);
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace orbit
