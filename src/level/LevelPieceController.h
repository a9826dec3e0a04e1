#pragma once
// One live level piece: a pooled copy of the piece template holding the circle and spike
// copies laid out from its record. When the piece killer below the view climbs past its
// top border, the level takes the piece away.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "level/LevelPieceModel.h"

namespace engine {
class Collider2D;
}

namespace orbit {

class CircleController;
class SideWalls;
class SpikeController;
class TriggerDetector;

class LevelPieceController : public engine::Component {
  ENGINE_COMPONENT(LevelPieceController)
 public:
  LevelPieceController() = default;
  // A copy keeps the template's parts; it lays out nothing until the level hands it a record.
  LevelPieceController(const LevelPieceController& o)
      : Component(o), topBorder(o.topBorder), bottomBorder(o.bottomBorder), sideWalls(o.sideWalls) {}

  engine::Ref<TriggerDetector> topBorder;
  engine::Ref<engine::GameObject> bottomBorder;
  std::shared_ptr<LevelPieceModel> levelPieceModel;
  std::vector<engine::Ref<CircleController>> circles;
  std::vector<engine::Ref<SpikeController>> spikes;
  engine::Ref<SideWalls> sideWalls;

  static constexpr const char* kKillerTag = "LevelPieceKiller";
  // Room for a piece's circles and spikes, so laying one out allocates nothing.
  static constexpr size_t kPartsReserve = 16;

  int levelPieceIndex() const { return levelPieceModel ? levelPieceModel->levelPieceIndex : -1; }
  void SetLevelPieceIndex(int index) {
    if (levelPieceModel) levelPieceModel->levelPieceIndex = index;
  }
  float TopBorderY() const;  // world Y

  void Reset();
  void RecyclePiece();

  void Awake() override;
  void RemapReferences(const engine::CloneMap& map) override;

 private:
  void OnTopBorderContact(engine::Collider2D* other);
};

}  // namespace orbit
