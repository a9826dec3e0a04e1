/*
 * Walks the current engine's components for the first exact type name match, giving null without
 * an engine or a match.
 */
#include "play/SceneLookup.h"

#include "engine/core/Engine.h"

namespace orbit {

engine::Component* SceneLookup::ComponentOfType(std::string_view typeName) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  for (engine::Component* c : e->FindObjectsOfType<engine::Component>())
    if (typeName == c->TypeName()) return c;
  return nullptr;
}

}  // namespace orbit
