/*
 * Joins a piece's pooled parts to the life of the piece. Awake listens to the top border's
 * trigger, a killer contact there goes to the LevelLoader, and RecyclePiece gives the circles, the
 * spikes and then the piece back to the loader's pool. Parts are held as handles that can be
 * empty, so each is tested before use.
 */
#include "level/LevelPieceController.h"

#include "engine/physics/Collider2D.h"
#include "engine/core/Engine.h"
#include "engine/core/ObjectPool.h"
#include "level/LevelLoader.h"
#include "level/SideWalls.h"
#include "play/CircleController.h"
#include "play/SpikeController.h"
#include "play/TriggerDetector.h"

namespace orbit {

// Falls back to the piece's own origin without a border, so the killer test still has a height to
// compare.
float LevelPieceController::TopBorderY() const {
  TriggerDetector* top = topBorder.Get();
  return top ? top->transform().position().y : transform().position().y;
}

void LevelPieceController::Reset() {
  circles.clear();  // keeps the capacity
  spikes.clear();
}

// Without a level it returns before Reset, so the lists keep their handles.
void LevelPieceController::RecyclePiece() {
  LevelLoader* level = LevelLoader::Instance();
  if (!level) return;
  engine::ObjectPool& pool = level->pool();
  for (auto& circle : circles)
    if (CircleController* c = circle.Get()) pool.Recycle(c->gameObject());
  for (auto& spike : spikes)
    if (SpikeController* s = spike.Get()) pool.Recycle(s->gameObject());
  pool.Recycle(gameObject());
  // Emptied last, since the loops read the lists; left full, they would give the same parts back
  // again next time.
  Reset();
}

void LevelPieceController::OnTopBorderContact(engine::Collider2D* other) {
  engine::GameObject* g = other ? other->gameObject() : nullptr;
  if (!g || !g->CompareTag(kKillerTag)) return;
  // Only a killer coming up from below takes the piece: one coming down onto it (the plane
  // falling back) would take away a piece that is in view.
  if (g->transform().position().y >= TopBorderY()) return;
  if (LevelLoader* level = LevelLoader::Instance()) level->RecycleBottomLevelPiece(this);
}

void LevelPieceController::Awake() {
  // The copy constructor leaves both lists out, so each copy has to reserve for itself.
  circles.reserve(kPartsReserve);
  spikes.reserve(kPartsReserve);
  if (TriggerDetector* top = topBorder.Get())
    top->TriggerEnterEvent.Add(
        [self = Self<LevelPieceController>()](engine::Collider2D* other) {
          if (LevelPieceController* piece = self.Get()) piece->OnTopBorderContact(other);
        },
        this);
}

// Circles and spikes need no remapping: a copy starts with none.
void LevelPieceController::RemapReferences(const engine::CloneMap& map) {
  map.Remap(topBorder);
  map.Remap(bottomBorder);
  map.Remap(sideWalls);
}

}  // namespace orbit
