#pragma once
// Pointer input for the UI, once per frame: which UI element is under the mouse and each
// finger, presses and clicks of buttons and toggles. The pointer state is worked out on the
// first question of a frame (game code asks "is the pointer over UI" in its frame step, so
// the answer already knows this frame's press) or, if nobody asks, just before routines.
// Clicks run just before routines (frame step 6) of the release frame, never inside a
// question. While a dialog is up it takes every pointer and the back key; while an overlay
// system takes the pointer (an advert card) the UI sees no pointer at all.
// Touches win over the mouse: while any finger is down, mouse buttons are ignored (phones
// send a copy of each touch as a mouse event).
#include <cstdint>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;
class Engine;
class GameObject;
class Graphic;
class Selectable;

struct PointerEvent {
  enum class Type : uint8_t { Down, Up, Cancel };
  int pointerId = 0;  // kMousePointer or a finger id
  Type type = Type::Down;
  Vector2 position{};
};

class EventSystem : public EngineSystem {
 public:
  static constexpr int kMousePointer = -1;

  explicit EventSystem(Engine& engine);
  ~EventSystem() override;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The running engine's event system, made on first use.
  static EventSystem& Current();

  // The mouse: over an active raycast target of an enabled canvas, or a dialog is up.
  bool IsPointerOverGameObject();
  // The finger with this id, while it touches (including its release frame).
  bool IsPointerOverGameObject(int fingerId);
  // Topmost raycast target at a screen point: canvases by sorting, then elements top first.
  Graphic* Raycast(Vector2 screen) const;
  GameObject* RaycastObject(Vector2 screen) const;
  // The pointer events of this frame, in the order they were seen.
  const std::vector<PointerEvent>& FrameEvents();
  // Unscaled time of the last click a button or toggle took; far in the past before any.
  double lastClickTime() const { return lastClickTime_; }

  // Raised after each click a widget answered, for feedback such as a click sound.
  Event<> onAnyClick;

  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);

  void BeforeRoutines() override;
  void SceneUnloading() override;

 private:
  struct PointerState {
    int pointerId = 0;
    Ref<Selectable> pressed;
  };
  void Process();
  void Press(int pointerId, Vector2 at);
  void Release(int pointerId, Vector2 at);
  void Hold(int pointerId, Vector2 at);
  void Cancel(int pointerId);
  void ReleaseAll();
  PointerState* Find(int pointerId);
  Selectable* SelectableAt(Vector2 at) const;
  bool DialogUp() const;
  void SortCanvases() const;

  Engine& engine_;
  struct Entry {
    Canvas* canvas;
    uint64_t sequence;
  };
  mutable std::vector<Entry> canvases_;  // sorted topmost first by each raycast
  uint64_t nextSequence_ = 0;
  uint64_t processedFrame_ = UINT64_MAX;
  bool modal_ = false;
  bool covered_ = false;  // an overlay system takes this frame's pointer
  std::vector<PointerState> pointers_;
  std::vector<PointerEvent> events_;
  std::vector<Ref<Selectable>> clicks_;
  std::vector<Ref<Selectable>> dispatching_;
  double lastClickTime_ = -1e9;
};

}  // namespace engine
