#include "IncludeCheck.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace tools {
namespace {

enum class Layer { Engine, Vrellib, Game, Server, Unknown };

const char* Name(Layer l) {
  switch (l) {
    case Layer::Engine: return "engine";
    case Layer::Vrellib: return "vrellib";
    case Layer::Game: return "game";
    case Layer::Server: return "server";
    default: return "?";
  }
}

// The layer of a file by where it lives.
Layer LayerOfFile(const std::filesystem::path& rel) {
  auto it = rel.begin();
  if (it == rel.end()) return Layer::Unknown;
  std::string top = (it++)->string();
  if (top == "server") return Layer::Server;
  if (top != "src" || it == rel.end()) return Layer::Unknown;
  std::string folder = it->string();
  if (folder == "engine") return Layer::Engine;
  if (folder == "vrellib") return Layer::Vrellib;
  return Layer::Game;
}

// The layer an include reaches, by its first folder; includes next to the file
// ("IncludeCheck.h") and of other libraries are not ours to judge.
Layer LayerOfInclude(const std::string& inc, const std::set<std::string>& gameFolders) {
  std::string first = inc.substr(0, inc.find('/'));
  if (first == inc) return Layer::Unknown;
  if (first == "engine") return Layer::Engine;
  if (first == "vrellib") return Layer::Vrellib;
  if (first == "server") return Layer::Server;
  if (gameFolders.count(first)) return Layer::Game;
  return Layer::Unknown;
}

bool Allowed(Layer from, Layer to) {
  switch (from) {
    case Layer::Engine: return to == Layer::Engine;
    case Layer::Vrellib: return to == Layer::Engine || to == Layer::Vrellib;
    case Layer::Game: return to != Layer::Server;
    // The server replays games with the game's simulation, and reaches the engine only through it.
    case Layer::Server: return to == Layer::Server || to == Layer::Game;
    default: return true;
  }
}

// Inside the engine, each group includes only itself and the groups below it
// (src/engine/README.md gives the same table).
const std::map<std::string, std::set<std::string>>& EngineGroupRules() {
  static const std::map<std::string, std::set<std::string>> rules = {
      {"core", {}},
      {"gfx", {"core"}},
      {"physics", {"core"}},
      {"render", {"core", "gfx"}},
      {"tween", {"core", "render"}},
      {"audio", {"core", "render"}},
      {"services", {"core", "gfx", "render"}},
      {"ui", {"core", "gfx", "render", "tween"}},
      {"app", {"core", "gfx", "physics", "render", "tween", "audio", "services", "ui"}},
  };
  return rules;
}

// "engine/render/x.h" -> "render"; a file directly in engine/ has no group.
std::string EngineGroup(const std::string& pathBelowEngine) {
  auto slash = pathBelowEngine.find('/');
  return slash == std::string::npos ? "" : pathBelowEngine.substr(0, slash);
}

std::string EngineGroupViolation(const std::filesystem::path& rel, const std::string& inc) {
  // rel is src/engine/<group>/...; inc is engine/<group>/...
  std::string file = rel.generic_string().substr(std::string("src/engine/").size());
  std::string from = EngineGroup(file), to = EngineGroup(inc.substr(std::string("engine/").size()));
  if (from == to) return "";
  const auto& rules = EngineGroupRules();
  auto it = rules.find(from);
  if (it == rules.end()) return "engine file outside every group";
  if (it->second.count(to)) return "";
  return "engine/" + from + " may not include engine/" + (to.empty() ? std::string("(no group)") : to);
}

// The game's folders in tiers, lowest first: a folder includes its own tier and those below.
// The play code reaches the screens through GameScreens, the screens reach the scenes never.
const std::vector<std::set<std::string>>& GameTiers() {
  static const std::vector<std::set<std::string>> tiers = {
      {"level", "progress", "play", "services"},
      {"screens"},
      {"bot"},
      {"scenes"},
      {"replay"},
  };
  return tiers;
}

int GameTier(const std::string& folder) {
  const auto& tiers = GameTiers();
  for (size_t i = 0; i < tiers.size(); ++i)
    if (tiers[i].count(folder)) return static_cast<int>(i);
  return -1;
}

std::string GameFolderViolation(const std::filesystem::path& rel, const std::string& inc) {
  // rel is src/<folder>/...; a file directly in src/ (main.cpp) sits above every folder.
  auto it = rel.begin();
  ++it;
  std::string from = it->string();
  if (++it == rel.end()) return "";
  std::string to = inc.substr(0, inc.find('/'));
  if (from == to) return "";
  int fromTier = GameTier(from), toTier = GameTier(to);
  if (fromTier < 0) return "game folder " + from + " is in no tier of tools/include_check";
  if (toTier < 0) return "game folder " + to + " is in no tier of tools/include_check";
  if (toTier <= fromTier) return "";
  return from + " may not include " + to;
}

}  // namespace

std::vector<IncludeViolation> CheckIncludes(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::set<std::string> gameFolders;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(root / "src", ec))
    if (e.is_directory() && e.path().filename() != "engine" && e.path().filename() != "vrellib")
      gameFolders.insert(e.path().filename().string());

  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<IncludeViolation> out;
  for (const char* top : {"src", "server"}) {
    if (!fs::is_directory(root / top)) continue;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root / top, ec)) {
      auto ext = e.path().extension();
      if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
      fs::path rel = fs::relative(path, root);
      Layer from = LayerOfFile(rel);
      std::ifstream in(path);
      std::string text;
      for (int line = 1; std::getline(in, text); ++line) {
        std::smatch m;
        if (!std::regex_search(text, m, kInclude)) continue;
        Layer to = LayerOfInclude(m[1], gameFolders);
        if (to == Layer::Unknown) continue;
        if (!Allowed(from, to)) {
          out.push_back({rel.string(), line, m[1], std::string(Name(from)) + " may not include " + Name(to)});
        } else if (from == Layer::Engine && to == Layer::Engine) {
          std::string why = EngineGroupViolation(rel, m[1]);
          if (!why.empty()) out.push_back({rel.string(), line, m[1], why});
        } else if (from == Layer::Game && to == Layer::Game) {
          std::string why = GameFolderViolation(rel, m[1]);
          if (!why.empty()) out.push_back({rel.string(), line, m[1], why});
        }
      }
    }
  }
  return out;
}

}  // namespace tools
