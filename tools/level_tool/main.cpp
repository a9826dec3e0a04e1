// The level tool: lays out the shipped pieces as scene objects (the game's own circle and
// spike templates under "Circles" and "Obstacles", the borders as "BorderTop" and
// "BorderBottom") and writes them with the level writer, so the file is what the writer
// makes of them, byte for byte, every time.
//   level_tool [--assets DIR] [--out FILE | --check FILE]
// Without --out or --check the text goes to standard output. --check exits 1 when FILE
// differs from what the tool writes.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "LevelDesign.h"
#include "engine/render/Assets.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Engine.h"
#include "engine/app/Harness.h"
#include "level/GenerateJson.h"
#include "level/LevelFileReader.h"
#include "play/CircleController.h"
#include "play/SpikeController.h"
#include "scenes/MainScene.h"

namespace {

using engine::GameObject;

GameObject* LayOut(engine::Engine& e, const leveltool::PieceDesign& design, const orbit::MainSceneObjects& kit) {
  GameObject* piece = e.CreateGameObject(design.name);
  e.CreateGameObject("BorderTop", piece)->transform().SetLocalPosition({0, design.top, 0});
  e.CreateGameObject("BorderBottom", piece)->transform().SetLocalPosition({0, design.bottom, 0});
  GameObject* circles = e.CreateGameObject("Circles", piece);
  GameObject* obstacles = e.CreateGameObject("Obstacles", piece);
  for (const leveltool::CircleSpot& c : design.circles) {
    const orbit::CircleController* tmpl = kit.circleTemplates[c.kind - 1];
    e.Instantiate(tmpl->gameObject(), engine::Vector3{c.x, c.y, 0}, engine::Vector3{}, circles);
  }
  for (const leveltool::SpikeSpot& s : design.spikes) {
    GameObject* spike = e.Instantiate(kit.spikeTemplate->gameObject(), engine::Vector3{s.x, s.y, 0}, engine::Vector3{},
                                      obstacles);
    spike->transform().SetLocalScale({s.scale, s.scale, 1});
  }
  return piece;
}

// The text read back must give the pieces as designed, in order: what the writer wrote and
// what the game's reader takes from it agree.
bool ReadsBackAsDesigned(const std::string& text, const std::vector<leveltool::PieceDesign>& designs) {
  std::string error;
  auto pieces = orbit::LevelFileReader::Parse(text, error);
  if (!pieces) {
    std::fprintf(stderr, "level_tool: the written text does not read: %s\n", error.c_str());
    return false;
  }
  auto fail = [](size_t i, const char* what) {
    std::fprintf(stderr, "level_tool: piece %zu reads back with other %s than designed\n", i, what);
    return false;
  };
  if (pieces->size() != designs.size()) return fail(pieces->size(), "piece count");
  for (size_t i = 0; i < designs.size(); ++i) {
    const orbit::LevelPieceModel& p = (*pieces)[i];
    const leveltool::PieceDesign& d = designs[i];
    if (p.levelPieceIndex != static_cast<int>(i)) return fail(i, "index");
    if (p.topBorderY != d.top || p.bottomBorderY != d.bottom) return fail(i, "borders");
    if (p.circles.size() != d.circles.size() || p.spikes.size() != d.spikes.size()) return fail(i, "parts");
    for (size_t k = 0; k < d.circles.size(); ++k) {
      const auto& c = p.circles[k];
      if (c.position.x != d.circles[k].x || c.position.y != d.circles[k].y) return fail(i, "circle positions");
      if (static_cast<int>(c.circleType) != d.circles[k].kind - 1) return fail(i, "circle types");
    }
    for (size_t k = 0; k < d.spikes.size(); ++k) {
      const auto& sp = p.spikes[k];
      if (sp.position.x != d.spikes[k].x || sp.position.y != d.spikes[k].y || sp.scale != d.spikes[k].scale)
        return fail(i, "spikes");
    }
  }
  return true;
}

int Usage() {
  std::fputs("usage: level_tool [--assets DIR] [--out FILE | --check FILE]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets = "assets";
  std::string out;
  std::string check;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (i + 1 >= argc) return Usage();
    if (a == "--assets") assets = argv[++i];
    else if (a == "--out") out = argv[++i];
    else if (a == "--check") check = argv[++i];
    else return Usage();
  }
  engine::Assets::SetRoot(assets);

  std::string text;
  {
    engine::Harness h;
    engine::Engine& e = h.engine();
    // The templates the game lays its pieces out from, so the sprites name the circle kinds.
    orbit::MainSceneObjects kit;
    orbit::MainScene::DefineSortingLayers();
    for (int kind = 1; kind <= 4; ++kind) kit.circleTemplates[kind - 1] = orbit::MainScene::MakeCircleTemplate(e, kind);
    kit.spikeTemplate = orbit::MainScene::MakeSpikeTemplate(e);
    auto* writer = e.CreateGameObject("LevelWriter")->AddComponent<orbit::GenerateJson>();
    writer->levelJsonFile = "level";
    for (const leveltool::PieceDesign& design : leveltool::ShippedPieces())
      writer->levelPieces.push_back(LayOut(e, design, kit)->Self());
    text = writer->GenerateLevelJson();
    if (text.empty()) {
      std::fprintf(stderr, "level_tool: %s\n", writer->lastError().c_str());
      return 1;
    }
  }
  if (!ReadsBackAsDesigned(text, leveltool::ShippedPieces())) return 1;

  std::string error;
  if (!check.empty()) {
    std::string shipped;
    bool missing = false;
    if (!engine::AtomicFile::Read(check, shipped, error, missing)) {
      std::fprintf(stderr, "level_tool: cannot read %s: %s\n", check.c_str(), error.c_str());
      return 1;
    }
    if (shipped != text) {
      std::fprintf(stderr, "level_tool: %s is not what the tool writes; run level_tool --out %s\n", check.c_str(),
                   check.c_str());
      return 1;
    }
    std::printf("level_tool: %s is up to date\n", check.c_str());
    return 0;
  }
  if (out.empty()) {
    std::fputs(text.c_str(), stdout);
    return 0;
  }
  if (!engine::AtomicFile::Write(out, text, error)) {
    std::fprintf(stderr, "level_tool: cannot write %s: %s\n", out.c_str(), error.c_str());
    return 1;
  }
  std::printf("level_tool: wrote %zu pieces to %s\n", leveltool::ShippedPieces().size(), out.c_str());
  return 0;
}
