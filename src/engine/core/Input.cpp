#include "engine/core/Input.h"

#include <algorithm>
#include <array>

#include "engine/core/Screen.h"

namespace engine {
namespace {
constexpr int kButtons = 5;

// Phones report at most ten fingers. A finger whose up never comes (a lost event, a
// driver fault) holds its slot until focus is lost, a new down of the same id, or a down
// that finds every slot taken, which takes the slot of the oldest finger.
constexpr int kMaxTouches = 10;

struct FingerSlot {
  SDL_FingerID sdlId = 0;
  Touch touch;
  bool live = false;
  // Down and up came in one frame: the frame shows Began and the next one Ended, so the
  // UI sees a press and then its release, as it does for a slower tap.
  bool upPending = false;
  uint64_t downOrder = 0;  // which down came first, for taking the oldest slot
};

struct State {
  bool held[kButtons] = {};
  bool down[kButtons] = {};
  bool up[kButtons] = {};
  Vector2 mouse{};
  Vector2 wheel{};
  std::array<FingerSlot, kMaxTouches> fingers{};
  uint64_t downs = 0;
  std::vector<SDL_Keycode> keysHeld, keysDown, keysUp;
  bool touchSupported = false;
  // When the last real finger event came (SDL ticks); 0 before any.
  Uint32 lastFingerMs = 0;
  // Injected events wait this many frames before they are handled.
  std::vector<std::pair<int, SDL_Event>> injected;
};
State g;

Vector2 FromWindow(float x, float y) {
  float ppp = Screen::pixelsPerPoint();
  return {x * ppp, static_cast<float>(Screen::height()) - y * ppp};
}
void ToWindow(Vector2 p, int& x, int& y) {
  float ppp = Screen::pixelsPerPoint();
  x = static_cast<int>(p.x / ppp + 0.5f);
  y = static_cast<int>((static_cast<float>(Screen::height()) - p.y) / ppp + 0.5f);
}
int ButtonIndex(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}
uint8_t SdlButton(int index) {
  return index == 1 ? SDL_BUTTON_RIGHT : index == 2 ? SDL_BUTTON_MIDDLE : SDL_BUTTON_LEFT;
}
bool Has(const std::vector<SDL_Keycode>& v, SDL_Keycode k) { return std::find(v.begin(), v.end(), k) != v.end(); }
void Push(int delay, const SDL_Event& e) { g.injected.emplace_back(delay, e); }
SDL_Event ButtonEvent(Vector2 p, int button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SdlButton(button);
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = down ? 1 : 0;
  ToWindow(p, e.button.x, e.button.y);
  return e;
}
SDL_Event KeyEvent(SDL_Keycode k, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

// A lifted finger (up seen, or due next frame) is not found: its id's next down is a new touch.
FingerSlot* FindFinger(SDL_FingerID id) {
  for (auto& f : g.fingers)
    if (f.live && f.sdlId == id && !f.upPending && f.touch.phase != TouchPhase::Ended) return &f;
  return nullptr;
}
// The lowest free slot, whose index is the finger id; the oldest finger's when all are taken.
FingerSlot& SlotForNewFinger() {
  FingerSlot* oldest = &g.fingers[0];
  for (auto& f : g.fingers) {
    if (!f.live) return f;
    if (f.downOrder < oldest->downOrder) oldest = &f;
  }
  return *oldest;
}
void CancelTouches() {
  for (auto& f : g.fingers)
    if (f.live) f.touch.phase = TouchPhase::Canceled;
}
// A tap on a touch screen also comes as a mouse press: SDL's own copy (SDL_TOUCH_MOUSEID)
// with the finger, which the game reads as its pointer, and on some browsers and systems
// one more made up after the finger lifts. That late copy is the same tap: dropped. Injected
// events carry no time and are never taken for copies.
constexpr Uint32 kTouchEchoMs = 800;
bool IsTouchEcho(Uint32 which, Uint32 timestamp) {
  return which != SDL_TOUCH_MOUSEID && timestamp != 0 && g.lastFingerMs != 0 &&
         timestamp - g.lastFingerMs < kTouchEchoMs;
}
}  // namespace

bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < kButtons && g.down[b]; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < kButtons && g.held[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < kButtons && g.up[b]; }
Vector2 Input::mousePosition() { return g.mouse; }
Vector2 Input::mouseScrollDelta() { return g.wheel; }
int Input::touchCount() {
  return static_cast<int>(std::count_if(g.fingers.begin(), g.fingers.end(), [](auto& f) { return f.live; }));
}
Touch Input::GetTouch(int index) {
  int i = 0;
  for (auto& f : g.fingers)
    if (f.live && i++ == index) return f.touch;
  return Touch{};
}
bool Input::touchSupported() { return g.touchSupported; }
void Input::SetTouchSupported(bool on) { g.touchSupported = on; }
bool Input::GetKeyDown(SDL_Keycode k) { return Has(g.keysDown, k); }
bool Input::GetKey(SDL_Keycode k) { return Has(g.keysHeld, k); }
bool Input::GetKeyUp(SDL_Keycode k) { return Has(g.keysUp, k); }
bool Input::anyKeyDown() { return !g.keysDown.empty(); }

void Input::InjectPointerDown(Vector2 p, int button) { Push(0, ButtonEvent(p, button, true)); }
void Input::InjectPointerUp(Vector2 p, int button) { Push(0, ButtonEvent(p, button, false)); }
void Input::InjectPointerMove(Vector2 p) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  ToWindow(p, e.motion.x, e.motion.y);
  Push(0, e);
}
void Input::InjectWheel(float notchesY) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = static_cast<Sint32>(notchesY);
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  Push(0, e);
}
void Input::InjectTap(Vector2 p) {
  InjectPointerDown(p);
  Push(1, ButtonEvent(p, 0, false));
}
void Input::InjectTouch(int64_t finger, Vector2 p, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
  e.tfinger.fingerId = finger;
  float w = static_cast<float>(std::max(1, Screen::width())), h = static_cast<float>(std::max(1, Screen::height()));
  e.tfinger.x = p.x / w;
  e.tfinger.y = 1.f - p.y / h;
  Push(0, e);
}
void Input::InjectKeyDown(SDL_Keycode k) { Push(0, KeyEvent(k, true)); }
void Input::InjectKeyUp(SDL_Keycode k) { Push(0, KeyEvent(k, false)); }
void Input::InjectKeyPress(SDL_Keycode k) {
  InjectKeyDown(k);
  Push(1, KeyEvent(k, false));
}

void Input::BeginFrame() {
  std::fill(std::begin(g.down), std::end(g.down), false);
  std::fill(std::begin(g.up), std::end(g.up), false);
  g.wheel = {};
  g.keysDown.clear();
  g.keysUp.clear();
  // Ended touches are reported for one frame, then dropped.
  for (auto& f : g.fingers) {
    if (!f.live) continue;
    if (f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled) f.live = false;
    else if (f.upPending) {
      f.upPending = false;
      f.touch.phase = TouchPhase::Ended;
    } else if (f.touch.phase == TouchPhase::Began || f.touch.phase == TouchPhase::Moved) f.touch.phase = TouchPhase::Stationary;
  }
  // Due events are handled in order; the rest move up, a frame closer. No allocation.
  size_t kept = 0;
  for (size_t i = 0; i < g.injected.size(); ++i) {
    auto item = g.injected[i];
    if (item.first <= 0) HandleEvent(item.second);
    else g.injected[kept++] = {item.first - 1, item.second};
  }
  g.injected.resize(kept);
}

void Input::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN: {
      if (IsTouchEcho(e.button.which, e.button.timestamp)) break;
      int b = ButtonIndex(e.button.button);
      g.mouse = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (b < 0) break;
      g.down[b] = true;
      g.held[b] = true;
      break;
    }
    case SDL_MOUSEBUTTONUP: {
      if (IsTouchEcho(e.button.which, e.button.timestamp)) break;
      int b = ButtonIndex(e.button.button);
      g.mouse = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (b < 0) break;
      g.up[b] = true;
      g.held[b] = false;
      break;
    }
    case SDL_MOUSEWHEEL: {
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
      g.wheel.x += flip * static_cast<float>(e.wheel.x);
      g.wheel.y += flip * static_cast<float>(e.wheel.y);
      break;
    }
    case SDL_MOUSEMOTION:
      if (IsTouchEcho(e.motion.which, e.motion.timestamp)) break;
      g.mouse = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.timestamp != 0) g.lastFingerMs = e.tfinger.timestamp;
      Vector2 p{e.tfinger.x * static_cast<float>(Screen::width()), (1.f - e.tfinger.y) * static_cast<float>(Screen::height())};
      FingerSlot* slot = FindFinger(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        // A new down of a finger still held means its up was lost: the slot starts over.
        if (!slot) {
          slot = &SlotForNewFinger();
          slot->touch.fingerId = static_cast<int>(slot - g.fingers.data());
        }
        slot->live = true;
        slot->upPending = false;
        slot->downOrder = ++g.downs;
        slot->sdlId = e.tfinger.fingerId;
        slot->touch.phase = TouchPhase::Began;
        slot->touch.position = p;
      } else if (slot) {
        slot->touch.position = p;
        if (e.type == SDL_FINGERUP && slot->touch.phase == TouchPhase::Began) slot->upPending = true;
        else slot->touch.phase = e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
      }
      break;
    }
    case SDL_WINDOWEVENT:
      // Ups that happen while another window has focus never reach us.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) CancelTouches();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      CancelTouches();
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (!Has(g.keysHeld, e.key.keysym.sym)) g.keysHeld.push_back(e.key.keysym.sym);
      g.keysDown.push_back(e.key.keysym.sym);
      break;
    case SDL_KEYUP:
      g.keysHeld.erase(std::remove(g.keysHeld.begin(), g.keysHeld.end(), e.key.keysym.sym), g.keysHeld.end());
      g.keysUp.push_back(e.key.keysym.sym);
      break;
    default:
      break;
  }
}

void Input::Reset() {
  bool touch = g.touchSupported;
  auto injected = std::move(g.injected);
  injected.clear();
  g = State{};
  g.touchSupported = touch;
  // Room for a burst of taps and key presses, so injecting them later allocates nothing.
  if (injected.capacity() < 32) injected.reserve(32);
  g.injected = std::move(injected);
}

}  // namespace engine
