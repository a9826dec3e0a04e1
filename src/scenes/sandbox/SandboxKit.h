#pragma once
// Pieces every sandbox scene is built from: a portrait camera, a UI canvas, labels, images
// and sprites, in the manner of the main scene's builder.
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Camera;
class Engine;
class GameObject;
class SpriteRenderer;
class Text;
class UiImage;
}  // namespace engine

namespace orbit {

class SandboxKit {
 public:
  // "Main Camera" at (0, 0, -10), orthographic size 8, on a dark background.
  static engine::Camera* AddCamera(engine::Engine& e);
  static engine::GameObject* AddCanvas(engine::Engine& e);
  // A text anchored at the top centre of its parent, pos down from there.
  static engine::Text* AddLabel(engine::Engine& e, engine::GameObject* parent, const std::string& name,
                                const std::string& text, engine::Vector2 pos, engine::Vector2 size, int fontSize);
  static engine::UiImage* AddImage(engine::Engine& e, engine::GameObject* parent, const std::string& name,
                                   const std::string& sprite, engine::Vector2 pos, engine::Vector2 size,
                                   engine::Color color);
  static engine::SpriteRenderer* AddSprite(engine::Engine& e, const std::string& name, const std::string& sprite,
                                           engine::Vector3 pos, float scale, engine::Color color, int order);
  // A title line and a one-line caption at the top of the canvas.
  static void AddTitle(engine::Engine& e, engine::GameObject* canvas, const std::string& title,
                       const std::string& caption);
};

}  // namespace orbit
