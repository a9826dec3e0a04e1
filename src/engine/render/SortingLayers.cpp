/*
 * Keeps one shared list of layer names, where a name's index is its place in the draw order.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::vector<std::string>& Layers() {
  static std::vector<std::string> layers{"Default"};
  return layers;
}
}  // namespace

void SortingLayers::Define(const std::vector<std::string>& backToFront) {
  auto& l = Layers();
  // Values handed out earlier are plain ints and do not follow the new list.
  l = backToFront;
  // Putting "Default" in front moves the given names up: {"A", "B"} makes A 1 and B 2.
  if (std::find(l.begin(), l.end(), "Default") == l.end()) l.insert(l.begin(), "Default");
}

int SortingLayers::ValueOf(std::string_view name) {
  auto& l = Layers();
  auto it = std::find(l.begin(), l.end(), name);
  if (it != l.end()) return static_cast<int>(it - l.begin());
  LogWarning("sorting layer unknown: " + std::string(name));
  l.emplace_back(name);  // remembered so the warning comes once
  return static_cast<int>(l.size()) - 1;
}

}  // namespace engine
