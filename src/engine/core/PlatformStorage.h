#pragma once
// Where the writable folder lives when no --data-dir is given, and how a finished write is
// made to last. Natively: SDL's preference folder on disk, which AtomicFile syncs itself.
// In the browser: /data, an IndexedDB folder (web/pre.js loads it before main), saved to
// IndexedDB after each write.
#include <string>

namespace engine {

class PlatformStorage {
 public:
  // Empty natively (SDL's preference path is used).
  static std::string DefaultWritableFolder();
  // Called after a file was replaced; the browser build starts saving the folder.
  static void WriteFinished();
};

}  // namespace engine
