/*
 * Advance moves the clock one step per frame: it scales the measured time, notes the scale it
 * used, smooths the result and adds to the totals that the getters return. The totals are doubles,
 * since small frame steps would lose precision in a large float sum.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
struct State {
  float delta = 0, smooth = 0, unscaledDelta = 0, scale = 1, frameScale = 1;
  double time = 0, unscaled = 0;
  uint64_t frames = 0;
  bool restartSmooth = false;
};
State g;
}  // namespace

float Time::deltaTime() { return g.delta; }
float Time::smoothDeltaTime() { return g.smooth; }
float Time::unscaledDeltaTime() { return g.unscaledDelta; }
float Time::time() { return static_cast<float>(g.time); }
double Time::timeAsDouble() { return g.time; }
float Time::unscaledTime() { return static_cast<float>(g.unscaled); }
double Time::unscaledTimeAsDouble() { return g.unscaled; }
float Time::timeScale() { return g.scale; }
float Time::frameTimeScale() { return g.frameScale; }
void Time::SetTimeScale(float scale) { g.scale = std::max(0.f, scale); }
uint64_t Time::frameCount() { return g.frames; }

void Time::Advance(float unscaledDt) {
  g.unscaledDelta = unscaledDt;
  g.delta = unscaledDt * g.scale;
  g.frameScale = g.scale;
  // Smoothed over a few frames so one slow frame does not jerk the orbit; with a
  // steady frame time it equals the frame time exactly.
  g.smooth = g.frames == 0 || g.restartSmooth ? g.delta : g.smooth + (g.delta - g.smooth) * 0.2f;
  // Without this the smoothed value would fade out over several frames and things would keep
  // moving after a freeze.
  if (g.scale == 0) g.smooth = 0;
  g.restartSmooth = false;
  g.time += g.delta;
  g.unscaled += unscaledDt;
  ++g.frames;
}

void Time::RestartSmoothing() { g.restartSmooth = true; }

float Time::OnFrameGrid(float seconds) {
  constexpr double kGrid = 1e-4;
  // For example, 0.01666 s is 166.6 grid steps, which rounds to 167 and gives 0.0167.
  return static_cast<float>(std::round(static_cast<double>(seconds) / kGrid) * kGrid);
}

void Time::Reset() { g = State{}; }

}  // namespace engine
