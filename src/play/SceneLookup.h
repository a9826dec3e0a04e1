#pragma once
// Finds a component of the loaded scene by its type name, for the screens and services
// that the play code talks to by method name (StartGame, RequestAd) without knowing them.
#include <string_view>

namespace engine {
class Component;
}

namespace orbit {

class SceneLookup {
 public:
  // The first component of that type on an active object, or none.
  static engine::Component* ComponentOfType(std::string_view typeName);
};

}  // namespace orbit
