/*
 * Turns each frame's touches and mouse buttons into pressed widgets and clicks. Process does this
 * once per frame, on the first question about the pointer or else from BeforeRoutines, and settles
 * whether a dialog or an overlay takes the input. A press remembers its selectable in pointers_,
 * and a release over that same selectable queues a click in clicks_. BeforeRoutines first hands
 * the raw events to the dialogs, then runs the queued clicks.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dialogs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine {

EventSystem::EventSystem(Engine& engine) : engine_(engine) {
  canvases_.reserve(16);
  pointers_.reserve(8);
  events_.reserve(8);
  clicks_.reserve(4);
  dispatching_.reserve(4);
}
EventSystem::~EventSystem() = default;

EventSystem& EventSystem::Current() { return Engine::Current()->GetSystem<EventSystem>(); }

void EventSystem::AddCanvas(Canvas* canvas) {
  // A canvas added twice keeps its first sequence, so its place among equals stays. Removing and
  // adding it again puts it above them.
  for (const Entry& e : canvases_)
    if (e.canvas == canvas) return;
  canvases_.push_back(Entry{canvas, ++nextSequence_});
}

void EventSystem::RemoveCanvas(Canvas* canvas) {
  std::erase_if(canvases_, [canvas](const Entry& e) { return e.canvas == canvas; });
}

void EventSystem::SortCanvases() const {
  // Topmost first: higher order, and among equals the one enabled later (drawn later).
  std::sort(canvases_.begin(), canvases_.end(), [](const Entry& a, const Entry& b) {
    int oa = a.canvas->OverlayOrder(), ob = b.canvas->OverlayOrder();
    if (oa != ob) return oa > ob;
    return a.sequence > b.sequence;
  });
}

Graphic* EventSystem::Raycast(Vector2 screen) const {
  // Sorted on each raycast because the order is read from the canvases themselves, so a changed
  // order counts at once. The entries are raw pointers: a canvas must be removed before it dies.
  SortCanvases();
  for (const Entry& e : canvases_)
    if (Graphic* hit = e.canvas->Raycast(screen)) return hit;
  return nullptr;
}

GameObject* EventSystem::RaycastObject(Vector2 screen) const {
  Graphic* g = Raycast(screen);
  return g ? g->gameObject() : nullptr;
}

Selectable* EventSystem::SelectableAt(Vector2 at) const {
  Graphic* g = Raycast(at);
  // The press goes to the nearest selectable at or above what was hit.
  for (const GameObject* o = g ? g->gameObject() : nullptr; o;) {
    // Interactability is not tested here: a non-interactable button still ends the climb, so its
    // press is swallowed and does not reach a selectable above it.
    for (const auto& c : o->components())
      if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->enabled() && !s->IsDestroyed()) return s;
    Transform* parent = o->transform().parent();
    o = parent ? parent->gameObject() : nullptr;
  }
  return nullptr;
}

bool EventSystem::DialogUp() const {
  // FindSystem may give null, and unlike Dialogs::Current the question does not create the
  // dialogs.
  auto* d = engine_.FindSystem<Dialogs>();
  return d && d->IsShowing();
}

EventSystem::PointerState* EventSystem::Find(int pointerId) {
  for (auto& p : pointers_)
    if (p.pointerId == pointerId) return &p;
  return nullptr;
}

void EventSystem::Press(int pointerId, Vector2 at) {
  Cancel(pointerId);  // a release we never saw
  if (modal_) return;
  Selectable* s = SelectableAt(at);
  if (!s || !s->isActiveAndEnabled() || !s->IsInteractable()) return;
  s->SetPressed(true);
  // Kept as a Ref because the widget may be destroyed before the release; Get then gives null.
  pointers_.push_back(PointerState{pointerId, s->Self<Selectable>()});
}

void EventSystem::Release(int pointerId, Vector2 at) {
  PointerState* p = Find(pointerId);
  if (!p) return;
  if (Selectable* s = p->pressed.Get()) {
    s->SetPressed(false);
    if (!modal_ && SelectableAt(at) == s && s->isActiveAndEnabled() && s->IsInteractable())
      clicks_.push_back(p->pressed);
  }
  // Last, because it erases the entry p points to.
  Cancel(pointerId);
}

void EventSystem::Hold(int pointerId, Vector2 at) {
  PointerState* p = Find(pointerId);
  if (!p) return;
  // Sliding off only drops the pressed look. The entry stays, so sliding back restores it and the
  // release can still click.
  if (Selectable* s = p->pressed.Get()) s->SetPressed(SelectableAt(at) == s);
}

void EventSystem::Cancel(int pointerId) {
  for (auto& p : pointers_)
    if (p.pointerId == pointerId)
      if (Selectable* s = p.pressed.Get()) s->SetPressed(false);
  std::erase_if(pointers_, [pointerId](const PointerState& p) { return p.pointerId == pointerId; });
}

void EventSystem::ReleaseAll() {
  for (auto& p : pointers_)
    if (Selectable* s = p.pressed.Get()) s->SetPressed(false);
  pointers_.clear();
}

void EventSystem::Process() {
  uint64_t frame = Time::frameCount();
  // processedFrame_ starts at UINT64_MAX, so frame 0 is processed too.
  if (processedFrame_ == frame) return;
  processedFrame_ = frame;
  events_.clear();
  modal_ = DialogUp();
  if (modal_) ReleaseAll();  // a dialog took over: nothing pressed before it may click
  // An advert card answers its own taps; its close must not also press what lies beneath.
  covered_ = engine_.PointerTakenByOverlay();
  if (covered_) {
    ReleaseAll();
    return;
  }

  int touches = Input::touchCount();
  for (int i = 0; i < touches; ++i) {
    Touch t = Input::GetTouch(i);
    switch (t.phase) {
      case TouchPhase::Began:
        // Recorded even while a dialog is up, when Press refuses: HandleInput lives on these
        // events.
        events_.push_back({t.fingerId, PointerEvent::Type::Down, t.position});
        Press(t.fingerId, t.position);
        break;
      case TouchPhase::Ended:
        events_.push_back({t.fingerId, PointerEvent::Type::Up, t.position});
        Release(t.fingerId, t.position);
        break;
      case TouchPhase::Canceled:
        events_.push_back({t.fingerId, PointerEvent::Type::Cancel, t.position});
        Cancel(t.fingerId);
        break;
      default:
        Hold(t.fingerId, t.position);
        break;
    }
  }
  if (touches > 0) return;
  Vector2 mouse = Input::mousePosition();
  if (Input::GetMouseButtonDown(0)) {
    events_.push_back({kMousePointer, PointerEvent::Type::Down, mouse});
    Press(kMousePointer, mouse);
  }
  // Tested apart from the button going down, so a press and release within one frame still make a
  // click.
  if (Input::GetMouseButtonUp(0)) {
    events_.push_back({kMousePointer, PointerEvent::Type::Up, mouse});
    Release(kMousePointer, mouse);
  } else if (Input::GetMouseButton(0)) {
    Hold(kMousePointer, mouse);
  }
}

const std::vector<PointerEvent>& EventSystem::FrameEvents() {
  Process();
  return events_;
}

bool EventSystem::IsPointerOverGameObject() {
  Process();
  // Asks DialogUp afresh, not modal_, so a dialog shown after Process ran this frame counts.
  return DialogUp() || covered_ || Raycast(Input::mousePosition()) != nullptr;
}

bool EventSystem::IsPointerOverGameObject(int fingerId) {
  Process();
  for (int i = 0, n = Input::touchCount(); i < n; ++i) {
    Touch t = Input::GetTouch(i);
    if (t.fingerId == fingerId) return DialogUp() || covered_ || Raycast(t.position) != nullptr;
  }
  // A finger that is not touching is over nothing, even with a dialog up.
  return false;
}

void EventSystem::BeforeRoutines() {
  Process();
  if (auto* d = engine_.FindSystem<Dialogs>()) d->HandleInput(events_);
  // The loop walks its own list, so a handler that leads to SceneUnloading, which clears clicks_,
  // cannot upset it.
  dispatching_.swap(clicks_);
  clicks_.clear();
  for (auto& ref : dispatching_) {
    Selectable* s = ref.Get();
    // Tested again since the release: an earlier click in this loop may have destroyed or disabled
    // this widget.
    if (!s || !s->isActiveAndEnabled() || !s->IsInteractable()) continue;
    // Set before OnClick, so the handler already reads its own click's time.
    lastClickTime_ = Time::unscaledTimeAsDouble();
    engine_.SafeCall(s, "OnClick", [s] { s->OnClick(); });
    onAnyClick.Raise();
  }
  dispatching_.clear();
}

void EventSystem::SceneUnloading() {
  ReleaseAll();
  // Clicks still waiting belong to the old scene's widgets and must not run in the next one.
  clicks_.clear();
}

}  // namespace engine
