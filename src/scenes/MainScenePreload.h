#pragma once
// What the main scene draws, by name: the effect shaders and the images, so the start-up
// scene can make them ready before the first game (a GL test keeps the lists complete).
#include <string>
#include <vector>

namespace orbit {

class MainScenePreload {
 public:
  static std::vector<std::string> Shaders();
  // Of those, the ones drawn as masks on the finished picture (the circle wipe).
  static std::vector<std::string> MaskShaders();
  static std::vector<std::string> Textures();
};

}  // namespace orbit
