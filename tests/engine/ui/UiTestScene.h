/*
 * Free functions that assemble UI objects for the tests, each building on the simpler one: a
 * button is an image with a Button added, and an image is a rect with a UiImage added. The engine
 * is passed in and creates the objects; callers get plain pointers to the component.
 */
#pragma once
// Builds small UI trees for the UI tests: a canvas, rects, images and buttons.
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

namespace engine {

// The defaults give a centred 100x100 rect, so a test names only what differs. Designated
// initialisers must follow the order of these fields.
struct RectDef {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 position{};
  Vector2 size{100, 100};
};

// The canvas object gets its RectTransform first, so child rects have a parent rect to anchor to.
inline Canvas* MakeCanvas(Engine& e, int sortingOrder = 0, const std::string& name = "Canvas") {
  GameObject* go = e.CreateGameObject(name);
  go->AddComponent<RectTransform>();
  auto* canvas = go->AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  return canvas;
}

inline RectTransform* MakeRect(Engine& e, GameObject* parent, const std::string& name, const RectDef& d) {
  GameObject* go = e.CreateGameObject(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = d.anchorMin;
  rt->anchorMax = d.anchorMax;
  rt->pivot = d.pivot;
  rt->anchoredPosition = d.position;
  rt->sizeDelta = d.size;
  return rt;
}

inline UiImage* MakeImage(Engine& e, GameObject* parent, const std::string& name, const RectDef& d,
                          Color color = Color::White()) {
  auto* image = MakeRect(e, parent, name, d)->gameObject()->AddComponent<UiImage>();
  image->color = color;
  return image;
}

inline Button* MakeButton(Engine& e, GameObject* parent, const std::string& name, const RectDef& d) {
  UiImage* image = MakeImage(e, parent, name, d);
  return image->gameObject()->AddComponent<Button>();
}

}  // namespace engine
