#pragma once
// Releases a web request however the routine holding it ends, stopped with its component
// included: a routine's locals are destroyed when it is.
#include <memory>

#include "engine/services/WebRequest.h"

namespace vrel {

struct ReleaseOnExit {
  std::shared_ptr<engine::WebRequest> request;
  ~ReleaseOnExit() {
    if (request) request->Release();
  }
};

}  // namespace vrel
