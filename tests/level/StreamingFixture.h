#pragma once
// The game's main scene over a level file of the test's own: a read-only folder that links
// every shipped asset but holds its own level.json (or none), and a seeded shuffle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "support/TempFolder.h"
#include "level/LevelLoader.h"
#include "level/LevelPieceController.h"
#include "play/GameManager.h"
#include "play/PlayFixture.h"
#include "scenes/MainScene.h"

namespace streamtest {

struct CircleData {
  float x = 0, y = 0;
  const char* type = "CIRCLE_1";
};
struct SpikeData {
  float x = 0, y = 0, scale = 1;
};
struct PieceData {
  float bottom = -2, top = 8;
  std::vector<CircleData> circles;
  std::vector<SpikeData> spikes;
};

inline std::string LevelText(const std::vector<PieceData>& pieces) {
  nlohmann::json root;
  root["LevelPieces"] = nlohmann::json::array();
  for (const PieceData& p : pieces) {
    nlohmann::json piece{{"TopBorder", p.top}, {"BottomBorder", p.bottom}, {"Circles", nlohmann::json::array()},
                         {"Spikes", nlohmann::json::array()}};
    for (const CircleData& c : p.circles)
      piece["Circles"].push_back({{"Position", {{"x", c.x}, {"y", c.y}}}, {"Type", c.type}});
    for (const SpikeData& s : p.spikes) piece["Spikes"].push_back({{"Position", {{"x", s.x}, {"y", s.y}}}, {"Scale", s.scale}});
    root["LevelPieces"].push_back(piece);
  }
  return root.dump(2);
}

// Five pieces of different heights, each with circles of two kinds and a spike turning one
// way or the other.
inline std::vector<PieceData> FivePieces() {
  std::vector<PieceData> pieces;
  const char* types[] = {"CIRCLE_1", "circle_2", "Circle_3", "CIRCLE_4"};
  for (int i = 0; i < 5; ++i)
    pieces.push_back(PieceData{.bottom = -2.f + 0.5f * static_cast<float>(i % 3),
                               .top = 6.f + static_cast<float>(i),
                               .circles = {{-2, 1, types[i % 4]}, {2, 3.5f, types[(i + 1) % 4]}},
                               .spikes = {{0, 2.5f, (i % 2 ? -1.f : 1.f) * (0.5f + 0.1f * static_cast<float>(i))}}});
  return pieces;
}

// A read-only folder: every shipped asset linked, and level.json as given (none when empty).
class LevelFolder {
 public:
  explicit LevelFolder(const std::optional<std::string>& levelText) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(playtest::AssetsDir()))
      if (entry.path().filename() != "level.json")
        fs::create_directory_symlink(fs::absolute(entry.path()), fs::path(folder.Path()) / entry.path().filename());
    if (levelText) std::ofstream(folder / "level.json") << *levelText;
  }
  const std::string& path() const { return folder.Path(); }

 private:
  enginetest::TempFolder folder;
};

// The folder comes first, so it exists when the play fixture points the services at it.
struct LevelFolderHolder {
  explicit LevelFolderHolder(const std::optional<std::string>& text) : levelFolder(text) {}
  LevelFolder levelFolder;
};

class StreamingTest : protected LevelFolderHolder, public playtest::PlayTest {
 protected:
  static constexpr uint32_t kSeed = 11;

  explicit StreamingTest(const std::optional<std::string>& levelText = LevelText(FivePieces()))
      : LevelFolderHolder(levelText), PlayTest(levelFolder.path()) {}

  void SetUp() override {
    h.engine().RegisterScene(orbit::MainScene::kName, [this](engine::Engine& e) {
      scene = orbit::MainScene::BuildGame(e);
      scene.level->SetShuffleSeed(kSeed);
    });
    h.LoadScene(orbit::MainScene::kName);
    level = scene.level;
  }

  orbit::LevelPieceController* Piece(size_t i) const { return level->loadedLevelPieces.at(i).Get(); }
  float OriginY(const orbit::LevelPieceController* p) const { return p->transform().position().y; }
  float BottomY(const orbit::LevelPieceController* p) const { return p->bottomBorder->transform().position().y; }
  int PiecesOut() const { return level->pool().InUseCount(scene.levelPieceTemplate->gameObject()); }

  orbit::MainSceneObjects scene;
  orbit::LevelLoader* level = nullptr;
};

}  // namespace streamtest
