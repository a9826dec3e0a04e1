/*
 * Holds the one shared set of counters and restores its defaults.
 */
#include "engine/gfx/RenderStats.h"

namespace engine {

RenderStats& RenderStats::Current() {
  static RenderStats stats;
  return stats;
}

void RenderStats::Reset() { Current() = RenderStats{}; }

}  // namespace engine
