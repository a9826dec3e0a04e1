#pragma once
// Pointer, touch and key state of the current frame. Real SDL events and injected
// ones (tests, the autoplay bot) go through the same HandleEvent path.
#include <SDL_events.h>

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{};  // screen pixels, origin bottom-left
  TouchPhase phase = TouchPhase::Began;
};

// The back key of a phone arrives as Escape.
constexpr SDL_Keycode kKeyBack = SDLK_ESCAPE;

class Input {
 public:
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mousePosition();
  // Wheel notches this frame; y > 0 when the wheel turned away from the user.
  static Vector2 mouseScrollDelta();
  static int touchCount();
  static Touch GetTouch(int index);
  static bool touchSupported();
  static void SetTouchSupported(bool on);
  static bool GetKeyDown(SDL_Keycode key);
  static bool GetKey(SDL_Keycode key);
  static bool GetKeyUp(SDL_Keycode key);
  static bool anyKeyDown();

  // Injection, in screen pixels with the origin at the bottom left.
  static void InjectPointerDown(Vector2 screenPos, int button = 0);
  static void InjectPointerUp(Vector2 screenPos, int button = 0);
  static void InjectPointerMove(Vector2 screenPos);
  static void InjectWheel(float notchesY);
  // Down in the next frame, up in the one after.
  static void InjectTap(Vector2 screenPos);
  static void InjectTouch(int64_t finger, Vector2 screenPos, bool down);
  static void InjectKeyDown(SDL_Keycode key);
  static void InjectKeyUp(SDL_Keycode key);
  static void InjectKeyPress(SDL_Keycode key);

  // Engine side.
  static void BeginFrame();      // clears per-frame edges, feeds due injected events
  static void HandleEvent(const SDL_Event& e);
  static void Reset();
};

}  // namespace engine
