#pragma once
// Sprites from the read-only data folder by relative path ("hero/ship_1.png"). With a
// GL context they carry a texture; without one (logic tests, --no-render) they carry
// only the image's size, so bounds and radii are the same either way.
#include <string>

#include "engine/gfx/Sprite.h"

namespace engine {

class Assets {
 public:
  static void SetRoot(std::string readOnlyFolder);
  static const std::string& Root();
  static std::string PathOf(const std::string& relative);
  // A missing or corrupt image gives the placeholder (64x64) and one log line.
  static Sprite LoadSprite(const std::string& relative, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
  static bool Exists(const std::string& relative);
  // A large picture wanted only now and then: decoded off the frame ahead of its first
  // LoadSprite, and let go once no sprite holds it (`lend`: its storage goes to the next
  // prefetched picture of its size, for pictures that take turns). Without a GL context
  // both do nothing.
  static void PrefetchImage(const std::string& relative);
  static void ReleaseImage(const std::string& relative, bool lend = false);
  static void ClearCache();
};

}  // namespace engine
