#include "level/LevelLoader.h"

#include <algorithm>
#include <array>
#include <random>
#include <string>

#include "engine/core/FrameNotes.h"
#include "engine/core/AtomicFile.h"
#include "engine/physics/Collider2D.h"
#include "engine/services/DataFolders.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/services/Services.h"
#include "level/LevelFileReader.h"
#include "level/LevelPieceController.h"
#include "level/SideWalls.h"
#include "play/ArrowController.h"
#include "play/CircleController.h"
#include "play/Extensions.h"
#include "play/GameManager.h"
#include "play/GameStart.h"
#include "play/SpikeController.h"
#include "play/TriggerDetector.h"

namespace orbit {
namespace {

// Enough for every piece a long climb takes away; the stack empties with each new game.
constexpr size_t kRecycledReserve = 256;
constexpr size_t kLoadedReserve = 16;

}  // namespace

LevelLoader::LevelLoader(const LevelLoader& o)
    : Singleton(o),
      topPieceBottom(o.topPieceBottom),
      bottomPieceTop(o.bottomPieceTop),
      levelPieceTemplate(o.levelPieceTemplate),
      circle1Template(o.circle1Template),
      circle2Template(o.circle2Template),
      circle3Template(o.circle3Template),
      circle4Template(o.circle4Template),
      spikeTemplate(o.spikeTemplate) {}

void LevelLoader::InitTemplatePools() {
  if (poolHolder_) return;  // the pools are made once
  // Idle copies wait under a holder of their own, apart from the live pieces.
  engine::GameObject* holder = gameObject()->engine().CreateGameObject("LevelPool", gameObject());
  poolHolder_ = holder->Self();
  auto make = [&](const engine::Component* tmpl, int count, const char* what) {
    if (!tmpl) {
      engine::LogError(std::string("level: no template for ") + what);
      return;
    }
    pool_.CreatePool(tmpl->gameObject(), count, holder);
  };
  make(levelPieceTemplate.Get(), kPiecePoolSize, "the level piece");
  make(circle1Template.Get(), kCirclePoolSize, "CIRCLE_1");
  make(circle2Template.Get(), kCirclePoolSize, "CIRCLE_2");
  make(circle3Template.Get(), kCirclePoolSize, "CIRCLE_3");
  make(circle4Template.Get(), kCirclePoolSize, "CIRCLE_4");
  make(spikeTemplate.Get(), kSpikePoolSize, "the spike");
  WarmPools();
  loadedLevelPieces.reserve(kLoadedReserve);
  recycledLevelPieces.reserve(kRecycledReserve);
}

void LevelLoader::WarmPools() {
  // Every copy out once and straight back: creation hooks, colliders and the circles' fade
  // state are made now, not in the frame that first lays a copy out; and each piece copy
  // has held as many parts as a piece has, so its list of children has room for them.
  engine::GameObject* holder = poolHolder_.Get();
  const std::initializer_list<const engine::Component*> templates{
      levelPieceTemplate.Get(), circle1Template.Get(), circle2Template.Get(),
      circle3Template.Get(),    circle4Template.Get(), spikeTemplate.Get()};
  std::vector<engine::GameObject*> pieces;
  std::vector<engine::GameObject*> parts;
  for (const engine::Component* tmpl : templates) {
    if (!tmpl) continue;
    for (int i = pool_.FreeCount(tmpl->gameObject()); i > 0; --i) {
      engine::GameObject* copy = pool_.Get(tmpl->gameObject(), holder, {0, 0, 0}, {0, 0, 0});
      if (!copy) break;
      if (auto* circle = copy->GetComponent<CircleController>()) circle->Reset();
      (copy->GetComponent<LevelPieceController>() ? pieces : parts).push_back(copy);
    }
  }
  for (engine::GameObject* piece : pieces)
    for (size_t i = 0; i < parts.size() && i < LevelPieceController::kPartsReserve; ++i)
      parts[i]->transform().SetParent(&piece->transform(), false);
  for (const engine::Component* tmpl : templates)
    if (tmpl) pool_.RecycleAll(tmpl->gameObject());
}

bool LevelLoader::LoadLevelJSON() {
  const engine::DataFolders* folders = engine::Services::Current().folders;
  if (!folders) {
    engine::LogError("level file: no read-only data folder");
    return false;
  }
  // The text resource "level" is level.json (or level.txt) in the read-only folder.
  std::string firstPath;
  for (const char* ext : {".json", ".txt"}) {
    std::optional<std::string> path = folders->ReadOnlyFile(std::string(kResourceName) + ext);
    if (!path) return false;  // cannot happen for a fixed name; already logged
    if (firstPath.empty()) firstPath = *path;
    std::string text;
    std::string error;
    bool missing = false;
    if (engine::AtomicFile::Read(*path, text, error, missing)) {
      if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
      return LoadLevelText(text, *path);
    }
    if (!missing) {
      engine::LogError("level file " + *path + ": unreadable (" + error + ")");
      return false;
    }
  }
  engine::LogError("level file " + firstPath + ": missing");
  return false;
}

bool LevelLoader::LoadLevelText(std::string_view text, std::string_view source) {
  std::string error;
  std::optional<std::vector<LevelPieceModel>> pieces = LevelFileReader::Parse(text, error);
  if (!pieces) {
    engine::LogError("level file " + std::string(source) + ": " + error);
    return false;
  }
  if (pieces->size() < static_cast<size_t>(kMinPieces)) {
    engine::LogError("level file " + std::string(source) + ": " + std::to_string(pieces->size()) +
                     " pieces, the column needs at least " + std::to_string(kMinPieces));
    return false;
  }
  std::vector<std::shared_ptr<LevelPieceModel>> models;
  models.reserve(pieces->size());
  for (LevelPieceModel& piece : *pieces) models.push_back(std::make_shared<LevelPieceModel>(std::move(piece)));
  levelPieceModels = std::move(models);
  return true;
}

void LevelLoader::InitializeLevel() {
  isInitialized = false;
  loadedLevelPieces.clear();
  recycledLevelPieces.clear();
  for (auto& record : levelPieceModels) record->isEnabled = false;
  // Shuffled from the file's order (indices are places in the file, so unique; a sort in
  // place allocates nothing), not the last game's: a game's layout is its seed's alone.
  std::sort(levelPieceModels.begin(), levelPieceModels.end(),
            [](const auto& a, const auto& b) { return a->levelPieceIndex < b->levelPieceIndex; });
  RandomizeLevel();
  if (levelPieceModels.size() < static_cast<size_t>(kMinPieces)) {
    engine::LogError("level: " + std::to_string(levelPieceModels.size()) + " pieces, nothing laid out");
    isInitialized = true;
    return;
  }
  static constexpr std::array<int, kMinPieces> kFirstPieces{0, 1, 2};
  LoadLevelPieces(kFirstPieces, false);
  isInitialized = true;
}

void LevelLoader::RandomizeLevel() {
  if (shuffleRng_) Extensions::Shuffle(levelPieceModels, *shuffleRng_);
  else {
    std::mt19937 rng(GameStart::Draw());
    Extensions::Shuffle(levelPieceModels, rng);
  }
}

void LevelLoader::SetShuffleSeed(uint32_t seed) { shuffleRng_.emplace(seed); }

void LevelLoader::MoveDetector(const engine::Ref<TriggerDetector>& detector, float worldY) {
  if (TriggerDetector* d = detector.Get()) d->transform().SetPosition({0, worldY, 0});
}

const engine::GameObject* LevelLoader::CircleTemplateFor(CircleModel::CircleType type) const {
  const CircleController* tmpl = nullptr;
  switch (type) {
    case CircleModel::CircleType::CIRCLE_1: tmpl = circle1Template.Get(); break;
    case CircleModel::CircleType::CIRCLE_2: tmpl = circle2Template.Get(); break;
    case CircleModel::CircleType::CIRCLE_3: tmpl = circle3Template.Get(); break;
    case CircleModel::CircleType::CIRCLE_4: tmpl = circle4Template.Get(); break;
  }
  return tmpl ? tmpl->gameObject() : nullptr;
}

void LevelLoader::LoadLevelPieces(std::span<const int> levelPieceIndices, bool loadRecycledPieces) {
  for (size_t k = 0; k < levelPieceIndices.size(); ++k) {
    int position = levelPieceIndices[k];
    if (position < 0 || static_cast<size_t>(position) >= levelPieceModels.size()) {
      engine::LogError("level: no record at position " + std::to_string(position));
      return;
    }
    if (loadRecycledPieces && recycledLevelPieces.empty()) {
      engine::LogError("level: no piece taken away to put back");
      return;
    }
    const std::shared_ptr<LevelPieceModel>& record = levelPieceModels[static_cast<size_t>(position)];
    LevelPieceController* tmpl = levelPieceTemplate.Get();
    if (!tmpl) {
      engine::LogError("level: no level piece template");
      return;
    }
    record->isEnabled = true;
    engine::GameObject* copy = pool_.Get(tmpl->gameObject(), levelRoot(), {0, 0, 0}, {0, 0, 0});
    LevelPieceController* piece = copy ? copy->GetComponent<LevelPieceController>() : nullptr;
    if (!piece) {
      engine::LogError("level: the level piece pool gave no piece");
      return;
    }
    piece->Reset();
    piece->levelPieceModel = record;
    if (TriggerDetector* top = piece->topBorder.Get()) top->transform().SetLocalPosition({0, record->topBorderY, 0});
    if (engine::GameObject* bottom = piece->bottomBorder.Get())
      bottom->transform().SetLocalPosition({0, record->bottomBorderY, 0});

    if (k == 0 && !loadRecycledPieces && !isInitialized) MoveDetector(bottomPieceTop, piece->TopBorderY());
    if (!loadRecycledPieces) {
      if (!loadedLevelPieces.empty()) {
        float below = loadedLevelPieces.back()->TopBorderY();
        copy->transform().SetLocalPosition({0, below + kPieceSpacing, 0});
      }
      if (k + 1 == levelPieceIndices.size()) {
        engine::GameObject* bottom = piece->bottomBorder.Get();
        MoveDetector(topPieceBottom, bottom ? bottom->transform().position().y : copy->transform().position().y);
      }
      loadedLevelPieces.push_back(piece->Self<LevelPieceController>());
    } else {
      float y = recycledLevelPieces.back().second;
      recycledLevelPieces.pop_back();
      copy->transform().SetLocalPosition({0, y, 0});
      loadedLevelPieces.insert(loadedLevelPieces.begin(), piece->Self<LevelPieceController>());
      MoveDetector(bottomPieceTop, piece->TopBorderY());
    }
    if (SideWalls* walls = piece->sideWalls.Get()) walls->Fit(-kPieceSpacing, record->topBorderY);
    if (engine::FrameNotes::Enabled()) engine::FrameNotes::Add("piece", std::to_string(record->levelPieceIndex));
    if (!LayOut(*piece, *record)) return;
  }
}

bool LevelLoader::LayOut(LevelPieceController& piece, const LevelPieceModel& record) {
  engine::GameObject* parent = piece.gameObject();
  for (const CircleModel& circle : record.circles) {
    const engine::GameObject* tmpl = CircleTemplateFor(circle.circleType);
    if (!tmpl) {
      engine::LogError("level: no circle template for type " + std::to_string(static_cast<int>(circle.circleType)) +
                       " in piece " + std::to_string(record.levelPieceIndex));
      return false;
    }
    engine::GameObject* copy = pool_.Get(tmpl, parent, {circle.position.x, circle.position.y, 0}, {0, 0, 0});
    CircleController* c = copy ? copy->GetComponent<CircleController>() : nullptr;
    if (!c) return false;
    c->Reset();
    piece.circles.push_back(c->Self<CircleController>());
  }
  SpikeController* spikeTmpl = spikeTemplate.Get();
  if (!spikeTmpl && !record.spikes.empty()) {
    engine::LogError("level: no spike template");
    return false;
  }
  for (const SpikeModel& spike : record.spikes) {
    engine::GameObject* copy =
        pool_.Get(spikeTmpl->gameObject(), parent, {spike.position.x, spike.position.y, 0}, {0, 0, 0});
    SpikeController* s = copy ? copy->GetComponent<SpikeController>() : nullptr;
    if (!s) return false;
    copy->transform().SetLocalScale({spike.scale, spike.scale, 1});
    // A negative scale is the same spike turned half round; the level reads its sign as
    // the turning sense. Set on every layout, so a copy never keeps a sense from before.
    s->isClockWise = spike.scale < 0;
    s->FixShadowPosition();
    piece.spikes.push_back(s->Self<SpikeController>());
  }
  return true;
}

void LevelLoader::LoadNextLevelPiece() {
  if (levelPieceModels.empty()) return;
  int p = GetLastLevelPieceIndex();
  int next = p + 1;
  if (static_cast<size_t>(next) == levelPieceModels.size()) {
    RandomizeLevel();
    next = 0;
  }
  LoadLevelPieces(std::span<const int>(&next, 1), false);
}

void LevelLoader::LoadPreviousLevelPiece() {
  if (recycledLevelPieces.empty()) return;
  int index = recycledLevelPieces.back().first;
  for (size_t i = 0; i < levelPieceModels.size(); ++i) {
    if (levelPieceModels[i]->levelPieceIndex != index) continue;
    int position = static_cast<int>(i);
    LoadLevelPieces(std::span<const int>(&position, 1), true);
    return;
  }
}

void LevelLoader::RecycleBottomLevelPiece(LevelPieceController* levelPiece) {
  auto it = std::find_if(loadedLevelPieces.begin(), loadedLevelPieces.end(),
                         [levelPiece](const engine::Ref<LevelPieceController>& p) { return p.Get() == levelPiece; });
  if (it == loadedLevelPieces.end()) return;  // not live (already taken, or cleared)
  // The column always keeps its highest piece: the next piece is laid out on it.
  if (it + 1 == loadedLevelPieces.end()) return;
  // Pieces below the one touched are below the killer too; taking them in order, lowest
  // first, keeps the stack in the order the fall brings them back.
  auto count = static_cast<size_t>(it - loadedLevelPieces.begin()) + 1;
  for (size_t i = 0; i < count; ++i) {
    LevelPieceController* piece = loadedLevelPieces[i].Get();
    if (!piece) continue;
    int index = piece->levelPieceIndex();
    for (auto& record : levelPieceModels)
      if (record->levelPieceIndex == index) {
        record->isEnabled = false;
        break;
      }
    recycledLevelPieces.emplace_back(index, piece->transform().position().y);
    piece->RecyclePiece();
  }
  loadedLevelPieces.erase(loadedLevelPieces.begin(), loadedLevelPieces.begin() + static_cast<std::ptrdiff_t>(count));
  if (LevelPieceController* lowest = loadedLevelPieces.front().Get()) MoveDetector(bottomPieceTop, lowest->TopBorderY());
}

int LevelLoader::GetLastLevelPieceIndex() const {
  for (size_t i = levelPieceModels.size(); i-- > 0;)
    if (levelPieceModels[i]->isEnabled) return static_cast<int>(i);
  return 0;
}

void LevelLoader::ClearLevel() {
  for (const engine::Component* tmpl :
       std::initializer_list<const engine::Component*>{levelPieceTemplate.Get(), circle1Template.Get(),
                                                       circle2Template.Get(), circle3Template.Get(),
                                                       circle4Template.Get(), spikeTemplate.Get()})
    if (tmpl) pool_.RecycleAll(tmpl->gameObject());
}

void LevelLoader::OnTopPieceBottom(engine::Collider2D* other) {
  engine::GameObject* g = other ? other->gameObject() : nullptr;
  if (g && g->CompareTag(kWorldTopTag)) LoadNextLevelPiece();
}

bool LevelLoader::PlaneFalling() {
  ArrowController* arrow = ArrowController::Instance();
  if (!arrow || arrow->circle) return false;
  engine::Rigidbody2D* body = arrow->rb.Get();
  return body && body->velocity().y < 0;
}

void LevelLoader::OnBottomPieceTop(engine::Collider2D* other) {
  engine::GameObject* g = other ? other->gameObject() : nullptr;
  if (!g || !g->CompareTag(kWorldBottomTag)) return;
  // Pieces come back only under a plane that is falling.
  if (PlaneFalling()) LoadPreviousLevelPiece();
}

std::optional<float> LevelLoader::TakenTopY() const {
  if (recycledLevelPieces.empty()) return std::nullopt;
  auto [index, originY] = recycledLevelPieces.back();
  for (const auto& record : levelPieceModels)
    if (record->levelPieceIndex == index) return originY + record->topBorderY;
  return std::nullopt;
}

void LevelLoader::Update() {
  // The bar on the lowest piece's top misses most falls: the killer takes a piece when the
  // world's bottom is already under the next piece's top (pieces are taller than the two
  // units between them), and a camera that comes down while the plane rides passes the bar
  // unheeded. So the fall is judged by where the world's bottom is, not by a contact.
  if (!running_ || recycledLevelPieces.empty()) return;
  engine::GameObject* bottom = worldBottom_.Get();
  if (!bottom || !PlaneFalling()) return;
  const float y = bottom->transform().position().y;
  for (std::optional<float> top = TakenTopY(); top && y <= *top; top = TakenTopY()) {
    size_t before = recycledLevelPieces.size();
    LoadPreviousLevelPiece();
    if (recycledLevelPieces.size() == before) return;  // its record is gone: nothing to put back
  }
}

void LevelLoader::Start() {
  InitTemplatePools();
  if (!LoadLevelJSON()) return;  // logged; no level, and none for later games either
  InitializeLevel();
  running_ = true;
  if (engine::GameObject* bottom = gameObject()->engine().FindWithTag(kWorldBottomTag)) worldBottom_ = bottom->Self();
  if (subscribed_) return;
  subscribed_ = true;
  if (GameManager* game = GameManager::Instance())
    game->gameStateChangeEvent.Add(
        [self = Self<LevelLoader>()](GameManager::State s) {
          LevelLoader* level = self.Get();
          if (!level) return;
          if (s == GameManager::State::Playing) {
            // A replay sooner than the clearing: clear now, or the old pieces would stay out.
            if (level->IsInvoking("ClearLevel")) {
              level->CancelInvoke("ClearLevel");
              level->ClearLevel();
            }
            level->InitializeLevel();
          } else if (s == GameManager::State::Failed) {
            level->Invoke("ClearLevel", kClearDelay);
          }
        },
        this);
  auto relay = [self = Self<LevelLoader>()](void (LevelLoader::*handler)(engine::Collider2D*)) {
    return [self, handler](engine::Collider2D* other) {
      if (LevelLoader* level = self.Get()) (level->*handler)(other);
    };
  };
  if (TriggerDetector* d = topPieceBottom.Get()) d->TriggerEnterEvent.Add(relay(&LevelLoader::OnTopPieceBottom), this);
  if (TriggerDetector* d = bottomPieceTop.Get()) d->TriggerEnterEvent.Add(relay(&LevelLoader::OnBottomPieceTop), this);
}

bool LevelLoader::CallMethod(std::string_view method) {
  if (method != "ClearLevel") return false;
  ClearLevel();
  return true;
}

void LevelLoader::RemapReferences(const engine::CloneMap& map) {
  map.Remap(topPieceBottom);
  map.Remap(bottomPieceTop);
  map.Remap(levelPieceTemplate);
  map.Remap(circle1Template);
  map.Remap(circle2Template);
  map.Remap(circle3Template);
  map.Remap(circle4Template);
  map.Remap(spikeTemplate);
}

}  // namespace orbit
