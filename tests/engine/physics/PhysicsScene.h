#pragma once
// A headless engine with boxes and a moving plane whose trigger enters and exits are logged,
// for the physics component tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

struct Contacts : Component {
  ENGINE_COMPONENT(Contacts)
 public:
  std::vector<std::string> log;
  void OnTriggerEnter2D(Collider2D* other) override { log.push_back("enter " + other->name()); }
  void OnTriggerExit2D(Collider2D* other) override { log.push_back("exit " + other->name()); }
};

// Boxes and a moving plane that logs its trigger enters and exits.
class PhysicsScene : public ::testing::Test {
 protected:
  GameObject* Box(const char* name, Vector3 pos, Vector2 size, int layer = 0) {
    auto* go = h.engine().CreateGameObject(name);
    go->transform().SetPosition(pos);
    go->SetLayer(layer);
    go->AddComponent<BoxCollider2D>()->size = size;
    return go;
  }
  Contacts* Plane(Vector3 pos, Vector2 velocity) {
    auto* go = h.engine().CreateGameObject("plane");
    go->transform().SetPosition(pos);
    go->AddComponent<CircleCollider2D>()->radius = 0.1f;
    go->AddComponent<Rigidbody2D>()->SetVelocity(velocity);
    return go->AddComponent<Contacts>();
  }
  Harness h;
};

}  // namespace engine
