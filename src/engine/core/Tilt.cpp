#include "engine/core/Tilt.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"

namespace engine {
namespace {

struct State {
  std::optional<Vector3> injected;
  bool opened = false;
  SDL_Sensor* sensor = nullptr;
  SDL_GameController* controller = nullptr;
};
State g;

void OpenDevices() {
  // Only inside a running app: logic tests and tools never start SDL's device layers.
  if (g.opened || !SDL_WasInit(SDL_INIT_EVENTS)) return;
  g.opened = true;
  // Both are optional: a machine without them simply has none.
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    for (int i = 0; i < SDL_NumSensors(); ++i) {
      if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
      g.sensor = SDL_SensorOpen(i);
      break;
    }
  }
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SDL_GameController* Controller() {
  if (g.controller && SDL_GameControllerGetAttached(g.controller)) return g.controller;
  if (g.controller) SDL_GameControllerClose(g.controller);
  g.controller = nullptr;
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    g.controller = SDL_GameControllerOpen(i);
    break;
  }
  return g.controller;
}

float Axis(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  const float v = static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.f;
  return std::fabs(v) < 0.15f ? 0.f : std::clamp(v, -1.f, 1.f);  // a resting stick drifts a little
}

// A level reading tipped by x and y, keeping the length at 1 g.
Vector3 Tipped(float x, float y) {
  const float len = std::sqrt(x * x + y * y);
  if (len > 1) {
    x /= len;
    y /= len;
  }
  return {x, y, -std::sqrt(std::max(0.f, 1 - x * x - y * y))};
}

}  // namespace

Vector3 Tilt::acceleration() {
  if (g.injected) return *g.injected;
  OpenDevices();
  if (g.sensor) {
    float data[3] = {0, 0, 0};
    // The sensor reads the push against gravity in m/s^2; the tilt is the pull, in g.
    if (SDL_SensorGetData(g.sensor, data, 3) == 0)
      return {-data[0] / SDL_STANDARD_GRAVITY, -data[1] / SDL_STANDARD_GRAVITY, -data[2] / SDL_STANDARD_GRAVITY};
  }
  float x = 0, y = 0;
  if (Input::GetKey(SDLK_LEFT)) x -= 1;
  if (Input::GetKey(SDLK_RIGHT)) x += 1;
  if (Input::GetKey(SDLK_UP)) y += 1;
  if (Input::GetKey(SDLK_DOWN)) y -= 1;
  if (x == 0 && y == 0) {
    if (SDL_GameController* pad = Controller()) {
      x = Axis(pad, SDL_CONTROLLER_AXIS_LEFTX);
      y = -Axis(pad, SDL_CONTROLLER_AXIS_LEFTY);  // the stick reads down as positive
    }
  }
  return Tipped(x, y);
}

void Tilt::Inject(std::optional<Vector3> reading) { g.injected = reading; }

void Tilt::Shutdown() {
  if (g.controller) SDL_GameControllerClose(g.controller);
  if (g.sensor) SDL_SensorClose(g.sensor);
  g.controller = nullptr;
  g.sensor = nullptr;
  g.opened = false;
}

}  // namespace engine
