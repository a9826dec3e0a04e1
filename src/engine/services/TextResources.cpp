/*
 * Tries a name in the read-only folder with .json first and .txt second, and returns the first
 * file that reads.
 */
#include "engine/services/TextResources.h"

#include "engine/core/AtomicFile.h"
#include "engine/services/DataFolders.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
uint64_t g_nextSerial = 1;
}  // namespace

TextResources::TextResources(const DataFolders& folders) : folders_(folders), serial_(g_nextSerial++) {}

std::optional<std::string> TextResources::Load(std::string_view name) const {
  for (const char* ext : {".json", ".txt"}) {
    std::optional<std::string> path = folders_.ReadOnlyFile(std::string(name) + ext);
    if (!path) return std::nullopt;  // unsafe name, already logged
    std::string text;
    std::string error;
    bool missing = false;
    if (AtomicFile::Read(*path, text, error, missing)) {
      if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
      return text;
    }
    // Only a missing file moves on to the next extension. A .json that exists but cannot be read
    // ends the lookup, so a .txt never covers for it.
    if (!missing) {
      LogError("resource unreadable " + *path + " (" + error + ")");
      return std::nullopt;
    }
  }
  LogWarning("resource missing " + std::string(name));
  return std::nullopt;
}

}  // namespace engine
