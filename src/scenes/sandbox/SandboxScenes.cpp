/*
 * Lists the sandbox scenes in one constant table and registers each with the engine under its
 * name. The table feeds both the listing and the registration, so a new scene needs only a builder
 * and a row here.
 */
#include "scenes/sandbox/SandboxScenes.h"

#include <string>

#include "engine/core/Engine.h"

namespace orbit {
namespace {
constexpr SandboxScene kScenes[] = {
    {"helpers", "text fitted to a width, shadow pulses, lines, permutations, random child and swaps",
     BuildHelpersScene},
    {"effects", "radial blur, hue, brightness-saturation-contrast, pixels, depth, grid and grey, one per tap",
     BuildEffectsScene},
    {"typewriter", "texts typed with cursors, a Chinese line, a line replaced mid-typing by a tap, Localize",
     BuildTypewriterScene},
    {"coins", "coin bursts steering to a wallet that each press moves", BuildCoinsScene},
    {"drag", "a sprite and a UI knob dragged (the knob kept in its panel), held halves, tilt from the arrow keys",
     BuildDragScene},
    {"layout", "game states on taps, phone-or-pad presets from data, a follow camera, the effect switcher",
     BuildLayoutScene},
};
}  // namespace

// The span looks straight into the constant table, which lives as long as the program, so callers
// may keep it.
std::span<const SandboxScene> SandboxScenes::All() { return kScenes; }

void SandboxScenes::RegisterAll(engine::Engine& engine, bool autoplay) {
  // The lambda copies the builder pointer and the flag, so it needs nothing from this call when
  // the engine runs it later.
  for (const SandboxScene& s : kScenes)
    engine.RegisterScene(s.name, [build = s.build, autoplay](engine::Engine& e) { build(e, autoplay); });
}

}  // namespace orbit
