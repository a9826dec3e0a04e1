#include "vrellib/UIDrag.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace vrel {
namespace {

bool IsSelfOrBelow(const engine::GameObject* hit, const engine::GameObject* self) {
  for (const engine::GameObject* g = hit; g;
       g = g->transform().parent() ? g->transform().parent()->gameObject() : nullptr)
    if (g == self) return true;
  return false;
}

}  // namespace

void UIDrag::Start() {
  auto* rect = GetComponent<engine::RectTransform>();
  tran = rect ? rect->Self<engine::RectTransform>() : engine::Ref<engine::RectTransform>();
}

// The UI event system reports presses and clicks only, so the drag is followed here: it
// starts with a press on this element and follows each move until the release.
void UIDrag::Update() {
  const engine::Vector2 pointer = engine::Input::mousePosition();
  if (engine::Input::GetMouseButtonDown(0)) {
    engine::GameObject* hit = engine::EventSystem::Current().RaycastObject(pointer);
    dragging_ = hit && IsSelfOrBelow(hit, gameObject());
    last_ = pointer;
    if (dragging_) OnBeginDrag(pointer);
    return;
  }
  if (!dragging_) return;
  if (!engine::Input::GetMouseButton(0)) {
    dragging_ = false;
    OnEndDrag(pointer);
    return;
  }
  if (pointer == last_) return;
  last_ = pointer;
  OnDrag(pointer);
}

void UIDrag::OnDrag(engine::Vector2 screen) {
  engine::RectTransform* rect = tran.Get();
  if (!rect) return;
  engine::Vector2 at = screen;
  // Keep the whole rectangle inside the parent's (the screen for a canvas root's child).
  const engine::Transform* parent = rect->transform().parent();
  const engine::RectTransform* parentRect = parent ? parent->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
  if (keepInParent && parentRect) {
    const engine::Rect area = parentRect->ScreenRect();
    const engine::Rect own = rect->ScreenRect();
    const engine::Vector3 pivot = rect->position();
    const float left = pivot.x - own.x, right = own.x + own.width - pivot.x;
    const float below = pivot.y - own.y, above = own.y + own.height - pivot.y;
    if (area.width >= own.width) at.x = std::clamp(at.x, area.x + left, area.x + area.width - right);
    if (area.height >= own.height) at.y = std::clamp(at.y, area.y + below, area.y + area.height - above);
  }
  rect->SetPosition({at.x, at.y, 0});
}

}  // namespace vrel
