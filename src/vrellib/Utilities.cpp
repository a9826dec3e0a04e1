#include "vrellib/Utilities.h"

#include "engine/Input.h"
#include "engine/Log.h"

namespace vrel {

void Utilities::CheckShowQuit() {
  if (engine::Input::GetKeyUp(engine::kKeyBack)) ShowQuitDialog();
}

void Utilities::ShowQuitDialog() {
  // FIXME: open the in-game quit dialog once the dialog layer is in the engine.
  engine::Log("quit dialog requested");
}

}  // namespace vrel
