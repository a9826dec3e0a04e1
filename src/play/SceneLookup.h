#pragma once
// Finds a component of the loaded scene by its type name, for a caller that must not include
// the class it calls: the screens call the backgrounds by method name (ResetBgPos), and the
// play code finds the screens through it (GameScreens).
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
