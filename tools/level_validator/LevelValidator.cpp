#include "LevelValidator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "engine/core/Math.h"
#include "level/LevelLoader.h"
#include "level/LevelPieceController.h"
#include "play/ArrowController.h"
#include "play/CircleController.h"
#include "scenes/MainScene.h"

namespace levelcheck {
namespace {

using orbit::CircleModel;
using orbit::LevelPieceModel;
using orbit::MainScene;

// Catching radius of each circle kind, and the deadly radius of a spike of scale 1.
float CircleRadius(CircleModel::CircleType type) { return MainScene::kCircleScale[static_cast<int>(type)]; }
constexpr float kSpikeRadius = MainScene::kSpikeDeadlyRadius;
// The inner edge of the walls' deadly part.
constexpr float kWallInside = MainScene::kWallX - MainScene::kWallDeadlyWidth * 0.5f;

std::string PieceName(int index) { return "piece " + std::to_string(index); }

std::string StateName(int circle, bool clockwise) {
  return "circle " + std::to_string(circle) + (clockwise ? " riding clockwise" : " riding counter-clockwise");
}

float LowestCircle(const LevelPieceModel& p) {
  float y = 1e9f;
  for (const auto& c : p.circles) y = std::min(y, c.position.y);
  return y;
}

float HighestCircle(const LevelPieceModel& p) {
  float y = -1e9f;
  for (const auto& c : p.circles) y = std::max(y, c.position.y);
  return y;
}

}  // namespace

LevelValidator::LevelValidator(orbit::MainSceneObjects& scene, ValidatorOptions options)
    : scene_(scene), level_(scene.level), options_(options) {
  pilot.angleTolerance = options_.sampleStepDegrees * engine::kDeg2Rad;
  if (scene_.arrow) planeShape_ = orbit::Pilot::PlaneShape(*scene_.arrow);
}

void LevelValidator::StaticChecks(const std::vector<LevelPieceModel>& pieces, ValidationReport& report) {
  auto fault = [&](std::string text) { report.faults.push_back(std::move(text)); };
  if (pieces.size() < static_cast<size_t>(orbit::LevelLoader::kMinPieces)) {
    fault("the level holds " + std::to_string(pieces.size()) + " pieces, the column needs at least 3");
    return;
  }
  float minTop = 1e9f;
  float minLowest = 1e9f;
  float minPitch = 1e9f;
  for (const LevelPieceModel& p : pieces) {
    minPitch = std::min(minPitch, p.topBorderY + orbit::LevelLoader::kPieceSpacing);
    minTop = std::min(minTop, p.topBorderY);
    if (!p.circles.empty()) minLowest = std::min(minLowest, LowestCircle(p));
  }
  // Pieces live at once: those between the killer and the world's top, and the one above.
  float span = MainScene::kKillerOffset + MainScene::kBorderOffset + 2;
  report.maxLivePieces = minPitch > 0 ? static_cast<int>(std::ceil(span / minPitch)) + 2 : 99;
  if (report.maxLivePieces > orbit::LevelLoader::kPiecePoolSize)
    fault("up to " + std::to_string(report.maxLivePieces) + " pieces live at once, more than the piece pool holds");
  const int circlesOfAKind = orbit::LevelLoader::kCirclePoolSize / std::max(report.maxLivePieces, 1);
  const int spikesAPiece = orbit::LevelLoader::kSpikePoolSize / std::max(report.maxLivePieces, 1);

  for (const LevelPieceModel& p : pieces) {
    std::string name = PieceName(p.levelPieceIndex);
    if (p.circles.empty()) {
      fault(name + ": no circle");
      continue;
    }
    if (p.bottomBorderY < -orbit::LevelLoader::kPieceSpacing)
      fault(name + ": its bottom border reaches into the piece below");
    // A hair of slack for sums of decimals that floats cannot hold exactly.
    float low = p.bottomBorderY + options_.circleMargin - 1e-4f;
    float high = p.topBorderY - options_.circleMargin + 1e-4f;
    int kinds[4] = {};
    for (size_t i = 0; i < p.circles.size(); ++i) {
      const auto& c = p.circles[i];
      float r = CircleRadius(c.circleType);
      ++kinds[static_cast<int>(c.circleType)];
      if (c.position.y - r < low || c.position.y + r > high)
        fault(name + " circle " + std::to_string(i) + ": closer than " + std::to_string(options_.circleMargin) +
              " to a border");
      if (std::fabs(c.position.x) + r >= kWallInside) fault(name + " circle " + std::to_string(i) + ": touches a wall");
    }
    for (size_t i = 0; i < p.spikes.size(); ++i) {
      const auto& s = p.spikes[i];
      float r = kSpikeRadius * std::fabs(s.scale);
      if (s.position.y - r < p.bottomBorderY + options_.spikeMargin - 1e-4f ||
          s.position.y + r > p.topBorderY - options_.spikeMargin + 1e-4f)
        fault(name + " spike " + std::to_string(i) + ": closer than " + std::to_string(options_.spikeMargin) +
              " to a border");
      if (std::fabs(s.position.x) + r >= kWallInside) fault(name + " spike " + std::to_string(i) + ": touches a wall");
    }
    for (int k = 0; k < 4; ++k)
      if (kinds[k] > circlesOfAKind)
        fault(name + ": " + std::to_string(kinds[k]) + " circles of kind " + std::to_string(k + 1) + ", with " +
              std::to_string(report.maxLivePieces) + " pieces live the pool holds " + std::to_string(circlesOfAKind) +
              " a piece");
    if (static_cast<int>(p.spikes.size()) > spikesAPiece)
      fault(name + ": " + std::to_string(p.spikes.size()) + " spikes, with " + std::to_string(report.maxLivePieces) +
            " pieces live the pool holds " + std::to_string(spikesAPiece) + " a piece");
  }
  if (!report.faults.empty()) return;

  // No circle two pieces up is within the pilot's reach, so a shot it takes lands in this
  // piece or the next, and checking pairs of pieces is enough.
  float nextButOne = minTop + 2 * orbit::LevelLoader::kPieceSpacing + minLowest;
  for (const LevelPieceModel& p : pieces)
    if (p.topBorderY + nextButOne - HighestCircle(p) <= pilot.maxRise)
      fault(PieceName(p.levelPieceIndex) + ": the piece after next could be reached from its top circle");
  float startY = scene_.startCircle ? scene_.startCircle->transform().position().y : 0;
  if (minTop + orbit::LevelLoader::kPieceSpacing + minLowest - startY <= pilot.maxRise)
    fault("the second piece of a new game could be reached from the start circle");

}

void LevelValidator::LayOut(const std::vector<int>& which) {
  level_->ClearLevel();
  level_->loadedLevelPieces.clear();
  level_->recycledLevelPieces.clear();
  level_->levelPieceModels.clear();
  for (int i : which) level_->levelPieceModels.push_back(records_[static_cast<size_t>(i)]);
  std::vector<int> positions;
  for (size_t i = 0; i < which.size(); ++i) positions.push_back(static_cast<int>(i));
  level_->isInitialized = false;
  level_->LoadLevelPieces(positions, false);
  level_->isInitialized = true;
}

LevelValidator::Target LevelValidator::Identify(const orbit::CircleController* circle, bool clockwise) const {
  for (size_t slot = 0; slot < level_->loadedLevelPieces.size(); ++slot) {
    const orbit::LevelPieceController* piece = level_->loadedLevelPieces[slot].Get();
    if (!piece) continue;
    for (size_t k = 0; k < piece->circles.size(); ++k)
      if (piece->circles[k].Get() == circle) return {static_cast<int>(slot), static_cast<int>(k), clockwise};
  }
  return {};
}

std::vector<LevelValidator::Sample> LevelValidator::SampleOrbit(const orbit::CircleController& ridden, bool clockwise,
                                                                const std::vector<Sample>* reuse) {
  // Upward launches only: the tangent points up on half the orbit.
  float step = options_.sampleStepDegrees;
  int count = static_cast<int>(std::floor(180.f / step)) - 1;
  float first = (clockwise ? 90.f : -90.f) + step;
  std::vector<Sample> samples(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Sample& s = samples[static_cast<size_t>(i)];
    // A shot that met something in this piece alone meets the same with another piece above.
    if (reuse && (*reuse)[static_cast<size_t>(i)].target.slot >= 0) {
      s = (*reuse)[static_cast<size_t>(i)];
      continue;
    }
    float angle = (first + step * static_cast<float>(i)) * engine::kDeg2Rad;
    orbit::PilotShot shot = pilot.Predict(planeShape_, ridden, angle, clockwise, options_.speed);
    ++predictions_;
    s.takes = pilot.Takes(shot, ridden);
    if (shot.outcome == orbit::PilotShot::Outcome::Lands) s.target = Identify(shot.circle, shot.clockwise);
    // Anything met marks the sample as settled, a crash included.
    if (shot.outcome == orbit::PilotShot::Outcome::Crashes) s.target.slot = 99;
  }
  return samples;
}

LevelValidator::Transitions LevelValidator::Read(const std::vector<Sample>& s) const {
  Transitions out;
  auto sameCircle = [](const Target& a, const Target& b) { return a.slot == b.slot && a.circle == b.circle; };
  SureMove run;
  int length = 0;
  auto close = [&] {
    if (length >= options_.minRun) out.sure.push_back(run);
    length = 0;
  };
  for (size_t i = 0; i < s.size(); ++i) {
    bool taken = i > 0 && i + 1 < s.size() && s[i].takes && s[i - 1].takes && s[i + 1].takes &&
                 s[i].target.slot >= 0 && s[i].target.slot < 2 && sameCircle(s[i].target, s[i - 1].target) &&
                 sameCircle(s[i].target, s[i + 1].target);
    if (!taken) {
      close();
      continue;
    }
    const Target& t = s[i].target;
    if (std::find(out.any.begin(), out.any.end(), t) == out.any.end()) out.any.push_back(t);
    if (length > 0 && (run.slot != t.slot || run.circle != t.circle)) close();
    if (length == 0) run = SureMove{t.slot, t.circle, {false, false}};
    run.senses[t.clockwise ? 1 : 0] = true;
    ++length;
  }
  close();
  return out;
}

ValidationReport LevelValidator::Validate(const std::vector<LevelPieceModel>& pieces) {
  ValidationReport report;
  report.pieces = pieces.size();
  predictions_ = 0;
  if (!level_ || !scene_.startCircle || !scene_.arrow) {
    report.faults.push_back("the scene has no level, start circle or plane");
    return report;
  }
  StaticChecks(pieces, report);
  if (!report.faults.empty()) return report;

  records_.clear();
  for (const LevelPieceModel& p : pieces) records_.push_back(std::make_shared<LevelPieceModel>(p));
  const size_t n = pieces.size();
  auto stateIndex = [](int circle, bool clockwise) { return static_cast<size_t>(circle * 2 + (clockwise ? 1 : 0)); };

  // Each piece alone at the origin, as the first of a new game: its own moves and the start.
  std::vector<std::vector<std::vector<Sample>>> alone(n);  // [piece][state] samples
  std::vector<std::vector<Transitions>> intra(n);
  // From the start circle in either sense: a new game rides it clockwise, a revive may bring
  // the plane back onto it the other way.
  std::vector<Transitions> fromStart[2] = {std::vector<Transitions>(n), std::vector<Transitions>(n)};
  for (size_t p = 0; p < n; ++p) {
    LayOut({static_cast<int>(p)});
    const orbit::LevelPieceController* piece = level_->loadedLevelPieces.front().Get();
    size_t circles = piece->circles.size();
    alone[p].resize(circles * 2);
    intra[p].resize(circles * 2);
    for (size_t c = 0; c < circles; ++c)
      for (bool cw : {false, true}) {
        size_t si = stateIndex(static_cast<int>(c), cw);
        alone[p][si] = SampleOrbit(*piece->circles[c].Get(), cw, nullptr);
        intra[p][si] = Read(alone[p][si]);
      }
    for (int sense = 0; sense < 2; ++sense) fromStart[sense][p] = Read(SampleOrbit(*scene_.startCircle, sense == 1, nullptr));
  }

  // Every state a plane can land in, closed under the moves within its piece.
  std::vector<std::vector<bool>> reachable(n);
  for (size_t p = 0; p < n; ++p) reachable[p].assign(alone[p].size(), false);
  // Both senses of a circle reached: a revive flies the plane back onto the circle it left and
  // may set it riding the other way.
  auto reach = [&](size_t p, const Target& t) -> bool {
    std::vector<size_t> todo{stateIndex(t.circle, false), stateIndex(t.circle, true)};
    bool grew = false;
    while (!todo.empty()) {
      size_t si = todo.back();
      todo.pop_back();
      if (reachable[p][si]) continue;
      reachable[p][si] = true;
      grew = true;
      for (const Target& next : intra[p][si].any) {
        todo.push_back(stateIndex(next.circle, false));
        todo.push_back(stateIndex(next.circle, true));
      }
    }
    return grew;
  };
  for (size_t p = 0; p < n; ++p)
    for (const auto& start : fromStart)
      for (const Target& t : start[p].any) reach(p, t);

  // Shots out of a piece into each possible next piece, for the states the plane can be in.
  std::map<std::pair<size_t, size_t>, std::map<size_t, Transitions>> cross;
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t p = 0; p < n; ++p)
      for (size_t q = 0; q < n; ++q) {
        auto& done = cross[{p, q}];
        std::vector<size_t> todo;
        for (size_t si = 0; si < reachable[p].size(); ++si)
          if (reachable[p][si] && !done.count(si)) todo.push_back(si);
        if (todo.empty()) continue;
        LayOut({static_cast<int>(p), static_cast<int>(q)});
        ++report.pairsChecked;
        const orbit::LevelPieceController* lower = level_->loadedLevelPieces.front().Get();
        for (size_t si : todo) {
          const orbit::CircleController* ridden = lower->circles[si / 2].Get();
          std::vector<Sample> samples = SampleOrbit(*ridden, si % 2 == 1, &alone[p][si]);
          Transitions all = Read(samples);
          Transitions into;
          for (const Target& t : all.any)
            if (t.slot == 1) into.any.push_back(t);
          for (const SureMove& m : all.sure)
            if (m.slot == 1) into.sure.push_back(m);
          for (const Target& t : into.any) grew = reach(q, t) || grew;
          done[si] = std::move(into);
        }
      }
  }

  // A sure way: surely into the next piece, or surely onto a circle of this piece with one.
  for (size_t p = 0; p < n; ++p) {
    const int index = pieces[p].levelPieceIndex;
    for (int sense = 0; sense < 2; ++sense)
      if (fromStart[sense][p].sure.empty())
        report.faults.push_back(PieceName(index) + " cannot be entered from the start circle " +
                                (sense == 1 ? "riding clockwise" : "riding counter-clockwise"));
    // States by height, highest first: moves within a piece only go up.
    std::vector<size_t> order(alone[p].size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return pieces[p].circles[a / 2].position.y > pieces[p].circles[b / 2].position.y;
    });
    for (size_t q = 0; q < n; ++q) {
      const auto& out = cross[{p, q}];
      std::vector<bool> good(alone[p].size(), false);
      for (size_t si : order) {
        if (!reachable[p][si]) continue;
        auto it = out.find(si);
        if (it != out.end() && !it->second.sure.empty()) {
          good[si] = true;
          continue;
        }
        for (const SureMove& m : intra[p][si].sure) {
          bool allGood = true;
          for (int sense = 0; sense < 2; ++sense)
            if (m.senses[sense] && !good[stateIndex(m.circle, sense == 1)]) allGood = false;
          if (allGood) good[si] = true;
        }
      }
      for (size_t si : order)
        if (reachable[p][si] && !good[si]) {
          report.faults.push_back(PieceName(index) + " cannot be crossed into " + PieceName(pieces[q].levelPieceIndex) +
                                  ": from " + StateName(static_cast<int>(si / 2), si % 2 == 1) + " no sure way on");
          break;
        }
    }
    for (size_t si = 0; si < reachable[p].size(); ++si) report.reachableStates += reachable[p][si] ? 1 : 0;
  }
  level_->ClearLevel();
  report.predictions = predictions_;
  report.ok = report.faults.empty();
  return report;
}

}  // namespace levelcheck
