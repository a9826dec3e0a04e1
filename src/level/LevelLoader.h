#pragma once
// The endless column of level pieces. Reads the level file once, shuffles the records,
// lays out three pieces above each other and keeps the column going as the camera
// climbs: when the world's top reaches the highest piece's bottom border one more piece
// goes on top; when the piece killer climbs past the lowest piece's top border that piece
// is taken away and remembered, so that it comes back at its height if the plane falls.
// Pieces, circles and spikes are pooled copies of templates: once the pools are warm,
// nothing is created or destroyed during play.
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/ObjectPool.h"
#include "level/LevelPieceModel.h"
#include "vrellib/Singleton.h"

namespace engine {
class Collider2D;
}

namespace orbit {

class CircleController;
class LevelPieceController;
class SpikeController;
class TriggerDetector;

class LevelLoader : public vrel::Singleton<LevelLoader> {
  ENGINE_COMPONENT(LevelLoader)
 public:
  LevelLoader() = default;
  // A copy keeps the scene's wiring; its pools and records are its own, made at its start.
  LevelLoader(const LevelLoader& o);

  std::vector<std::shared_ptr<LevelPieceModel>> levelPieceModels;
  std::vector<engine::Ref<LevelPieceController>> loadedLevelPieces;  // lowest first
  // (levelPieceIndex, world Y of the piece's origin), most recent last.
  std::vector<std::pair<int, float>> recycledLevelPieces;
  bool isInitialized = false;
  engine::Ref<TriggerDetector> topPieceBottom;
  engine::Ref<TriggerDetector> bottomPieceTop;
  engine::Ref<LevelPieceController> levelPieceTemplate;
  engine::Ref<CircleController> circle1Template;
  engine::Ref<CircleController> circle2Template;
  engine::Ref<CircleController> circle3Template;
  engine::Ref<CircleController> circle4Template;
  engine::Ref<SpikeController> spikeTemplate;

  static constexpr int kPiecePoolSize = 7;
  static constexpr int kCirclePoolSize = 10;
  static constexpr int kSpikePoolSize = 20;
  static constexpr int kMinPieces = 3;
  // A piece placed on top has its origin this far above the top border below it.
  static constexpr float kPieceSpacing = 2;
  static constexpr float kClearDelay = 1.5f;
  static constexpr const char* kResourceName = "level";
  static constexpr const char* kWorldTopTag = "WorldTopTrigger";
  static constexpr const char* kWorldBottomTag = "WorldBottomTrigger";

  void InitTemplatePools();
  // Reads the text resource "level". A file that is missing, not JSON, lacks a key, names
  // an unknown circle type or holds fewer than three pieces gives one log line naming the
  // file and the fault, false, and leaves the records as they were.
  bool LoadLevelJSON();
  // The same over a text; `source` names it in the log line.
  bool LoadLevelText(std::string_view text, std::string_view source);
  void InitializeLevel();
  void RandomizeLevel();
  // Lays out the records at these positions of levelPieceModels: on top of the column, or
  // (loadRecycledPieces) below it at the heights remembered on recycledLevelPieces.
  void LoadLevelPieces(std::span<const int> levelPieceIndices, bool loadRecycledPieces);
  void LoadNextLevelPiece();
  void LoadPreviousLevelPiece();
  // Takes levelPiece, and any live piece below it, out of the scene; the highest live piece
  // always stays.
  void RecycleBottomLevelPiece(LevelPieceController* levelPiece);
  int GetLastLevelPieceIndex() const;
  void ClearLevel();

  // Shuffles from a seeded generator from now on (tests, benchmarks, repeatable runs);
  // unseeded, every shuffle seeds itself from the clock.
  void SetShuffleSeed(uint32_t seed);
  // Whether the level file was read and the column is kept going.
  bool running() const { return running_; }
  engine::ObjectPool& pool() { return pool_; }
  // The parent of every piece copy (this object; the pool's idle copies wait elsewhere).
  engine::GameObject* levelRoot() const { return gameObject(); }

  void Start() override;
  // Puts back, under a falling plane, every taken piece whose top border the world's bottom
  // has come down to.
  void Update() override;
  bool CallMethod(std::string_view method) override;
  void RemapReferences(const engine::CloneMap& map) override;

 private:
  void WarmPools();
  const engine::GameObject* CircleTemplateFor(CircleModel::CircleType type) const;
  bool LayOut(LevelPieceController& piece, const LevelPieceModel& record);
  void OnTopPieceBottom(engine::Collider2D* other);
  void OnBottomPieceTop(engine::Collider2D* other);
  void MoveDetector(const engine::Ref<TriggerDetector>& detector, float worldY);
  // World Y of the top border of the piece taken most recently; none when none is taken.
  std::optional<float> TakenTopY() const;
  static bool PlaneFalling();

  engine::ObjectPool pool_;
  engine::Ref<engine::GameObject> poolHolder_;
  engine::Ref<engine::GameObject> worldBottom_;
  std::optional<std::mt19937> shuffleRng_;
  bool running_ = false;
  bool subscribed_ = false;
};

}  // namespace orbit
