#include "IncludeCheck.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace tools {
namespace {

namespace fs = std::filesystem;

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

// An include as the tree names it: "engine/gfx/Texture.h", "play/Arrow.h", "server/RankStore.h".
// Empty when it is not one of ours (a system or third-party header).
using TreePath = std::string;

std::string FirstPart(const std::string& path) { return path.substr(0, path.find('/')); }

// The layer of a tree path ("engine/...", "vrellib/...", "server/...", "<game folder>/...").
Layer LayerOf(const TreePath& path, const std::set<std::string>& gameFolders) {
  const std::string first = FirstPart(path);
  if (first == path) return Layer::Unknown;
  if (first == "engine") return Layer::Engine;
  if (first == "vrellib") return Layer::Vrellib;
  if (first == "server") return Layer::Server;
  if (gameFolders.count(first)) return Layer::Game;
  return Layer::Unknown;
}

// A file below root as a tree path: src/engine/core/X.h -> engine/core/X.h, server/X.h -> server/X.h.
TreePath TreePathOfFile(const fs::path& rel) {
  const std::string s = rel.generic_string();
  if (s.rfind("src/", 0) == 0) return s.substr(4);
  if (s.rfind("server/", 0) == 0) return s;
  return "";
}

// What an include reaches, resolved as the compiler would: a quoted name first beside the
// including file (so "../../play/Arrow.h" and "Math.h" land where they point), then, quoted
// or in angle brackets, from the include roots, where our folders are src/'s and server/.
TreePath Resolve(const fs::path& root, const fs::path& fileRel, const std::string& inc, bool quoted,
                 const std::set<std::string>& gameFolders) {
  if (quoted) {
    const fs::path beside = (fileRel.parent_path() / inc).lexically_normal();
    std::error_code ec;
    const bool climbs = inc.rfind("../", 0) == 0 || inc.rfind("./", 0) == 0;
    if (climbs || fs::exists(root / beside, ec)) {
      const std::string s = beside.generic_string();
      if (s.rfind("..", 0) == 0) return "(outside the tree)/" + inc;
      return TreePathOfFile(beside);
    }
  }
  return LayerOf(inc, gameFolders) == Layer::Unknown ? "" : inc;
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
      {"null", {}},
  };
  return rules;
}

// "engine/render/x.h" -> "render"; a file directly in engine/ has no group.
std::string EngineGroup(const TreePath& path) {
  const std::string below = path.substr(std::string("engine/").size());
  const auto slash = below.find('/');
  return slash == std::string::npos ? "" : below.substr(0, slash);
}

std::string EngineGroupViolation(const TreePath& file, const TreePath& inc) {
  const std::string from = EngineGroup(file), to = EngineGroup(inc);
  if (from == to) return "";
  const auto& rules = EngineGroupRules();
  auto it = rules.find(from);
  if (it == rules.end()) return "engine file outside every group";
  if (it->second.count(to)) return "";
  return "engine/" + from + " may not include engine/" + (to.empty() ? std::string("(no group)") : to);
}

bool IsInternal(const TreePath& inc) { return inc.find("/internal/") != std::string::npos; }

// The game's folders in tiers, lowest first: a folder includes its own tier and those below,
// so any cycle between two folders shows as an include up a tier. The stored progress sits
// under the play code that adds to it; the level streams the play code's circles and spikes.
const std::vector<std::set<std::string>>& GameTiers() {
  static const std::vector<std::set<std::string>> tiers = {
      {"services"}, {"progress"}, {"play"}, {"level"}, {"screens"},
      {"bot"},      {"scenes"},   {"replay"}, {"cli"},
  };
  return tiers;
}

int GameTier(const std::string& folder) {
  const auto& tiers = GameTiers();
  for (size_t i = 0; i < tiers.size(); ++i)
    if (tiers[i].count(folder)) return static_cast<int>(i);
  return -1;
}

std::string GameFolderViolation(const TreePath& file, const TreePath& inc) {
  // A file directly in src/ (main.cpp) sits above every folder.
  if (file.find('/') == std::string::npos) return "";
  const std::string from = FirstPart(file), to = FirstPart(inc);
  if (from == to) return "";
  const int fromTier = GameTier(from), toTier = GameTier(to);
  if (fromTier < 0) return "game folder " + from + " is in no tier of tools/include_check";
  if (toTier < 0) return "game folder " + to + " is in no tier of tools/include_check";
  if (toTier <= fromTier) return "";
  return from + " may not include " + to;
}

struct Include {
  int line = 0;
  std::string written;  // as the file has it, quotes or brackets included
  TreePath reaches;
};

std::vector<Include> IncludesOf(const fs::path& root, const fs::path& rel, const std::set<std::string>& gameFolders) {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*(["<])([^">]+)[">])re");
  std::vector<Include> out;
  std::ifstream in(root / rel);
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    std::smatch m;
    if (!std::regex_search(text, m, kInclude)) continue;
    const bool quoted = m[1] == "\"";
    TreePath reaches = Resolve(root, rel, m[2], quoted, gameFolders);
    if (!reaches.empty()) out.push_back({line, quoted ? "\"" + m[2].str() + "\"" : "<" + m[2].str() + ">", std::move(reaches)});
  }
  return out;
}

}  // namespace

std::vector<IncludeViolation> CheckIncludes(const std::filesystem::path& root) {
  std::set<std::string> gameFolders;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(root / "src", ec))
    if (e.is_directory() && e.path().filename() != "engine" && e.path().filename() != "vrellib")
      gameFolders.insert(e.path().filename().string());

  std::vector<fs::path> files;
  for (const char* top : {"src", "server"}) {
    if (!fs::is_directory(root / top)) continue;
    for (const auto& e : fs::recursive_directory_iterator(root / top, ec)) {
      const auto ext = e.path().extension();
      if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(fs::relative(e.path(), root));
    }
  }
  std::sort(files.begin(), files.end());

  std::vector<IncludeViolation> out;
  // Folder to folder includes of the game, to name the other half of a cycle.
  std::set<std::pair<std::string, std::string>> gameEdges;
  std::vector<std::pair<size_t, std::pair<std::string, std::string>>> tierViolations;
  for (const auto& rel : files) {
    const TreePath file = TreePathOfFile(rel);
    const Layer from = LayerOf(file, gameFolders);
    for (const Include& inc : IncludesOf(root, rel, gameFolders)) {
      const Layer to = LayerOf(inc.reaches, gameFolders);
      auto report = [&](std::string why) { out.push_back({rel.generic_string(), inc.line, inc.written, std::move(why)}); };
      if (inc.reaches.rfind("(outside the tree)", 0) == 0) {
        report("points outside the source tree");
      } else if (!Allowed(from, to)) {
        report(std::string(Name(from)) + " may not include " + Name(to));
      } else if (IsInternal(inc.reaches) && from != Layer::Engine) {
        report("only the engine includes engine's internal/ headers");
      } else if (from == Layer::Engine && to == Layer::Engine) {
        if (std::string why = EngineGroupViolation(file, inc.reaches); !why.empty()) report(why);
      } else if (from == Layer::Game && to == Layer::Game) {
        if (file.find('/') != std::string::npos && FirstPart(file) != FirstPart(inc.reaches))
          gameEdges.insert({FirstPart(file), FirstPart(inc.reaches)});
        if (std::string why = GameFolderViolation(file, inc.reaches); !why.empty()) {
          tierViolations.push_back({out.size(), {FirstPart(file), FirstPart(inc.reaches)}});
          report(why);
        }
      }
    }
  }
  for (const auto& [index, edge] : tierViolations)
    if (gameEdges.count({edge.second, edge.first}))
      out[index].rule += " (" + edge.second + " includes " + edge.first + ": a cycle)";
  return out;
}

}  // namespace tools
