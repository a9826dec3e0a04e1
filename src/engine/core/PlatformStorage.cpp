#include "engine/core/PlatformStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
std::string PlatformStorage::DefaultWritableFolder() { return "/data"; }

void PlatformStorage::WriteFinished() {
  // One save at a time, the latest state winning, and none after a failed load (pre.js).
  EM_ASM({
    if (Module.orbitPersist) Module.orbitPersist();
  });
}
#else
std::string PlatformStorage::DefaultWritableFolder() { return {}; }

void PlatformStorage::WriteFinished() {}
#endif

}  // namespace engine
