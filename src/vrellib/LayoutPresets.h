#pragma once
// Phone and pad layouts as data: a JSON array of presets, each naming a scene object, the
// layout component that places it and its phone and pad values:
//   {"object": "Main Camera", "layout": "CameraConfig", "phone": 8, "pad": 6.5}
//   {"object": "logo", "layout": "PositionConfig", "phone": [0, -300], "pad": [0, -220]}
//   {"object": "logo", "layout": "ScaleConfig", "phone": [1, 1, 1], "pad": [0.8, 0.8, 1]}
// Each preset sets the values on the object's component (added when missing) and applies
// them at once. A preset naming no known layout, no object of the scene or values of the
// wrong shape changes nothing and logs one line; the others still apply.
#include <string_view>

namespace engine {
class Engine;
}

namespace vrel {

class LayoutPresets {
 public:
  // The number of presets applied.
  static int Apply(engine::Engine& engine, std::string_view json);
  // The text resource of that name ("layout_presets" is <read-only>/layout_presets.json).
  static int ApplyResource(engine::Engine& engine, std::string_view name);
};

}  // namespace vrel
