/*
 * Looks the screens up by component name, then casts to the interface play uses.
 */
#include "play/GameScreens.h"

#include "engine/core/Component.h"
#include "play/SceneLookup.h"

namespace orbit {

GameScreens* GameScreens::Find() {
  return dynamic_cast<GameScreens*>(SceneLookup::ComponentOfType("UIController"));
}

}  // namespace orbit
