#pragma once
// Named sorting layers drawn in the order they were declared; "Default" is always first.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayers {
 public:
  // Declares the layers in draw order (back to front); replaces any earlier list.
  static void Define(const std::vector<std::string>& backToFront);
  // Position of the layer in the draw order; an unknown name logs once and gives 0.
  static int ValueOf(std::string_view name);
};

}  // namespace engine
