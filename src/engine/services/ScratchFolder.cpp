/*
 * Creates a uniquely named temporary directory and removes its whole tree on destruction.
 */
#include "engine/services/ScratchFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace engine {

ScratchFolder::ScratchFolder(std::string_view name) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return;
  std::string pattern = (base / (std::string(name) + "-XXXXXX")).string();
  // mkdtemp overwrites the six X characters in pattern itself, so it needs a writable buffer.
  if (char* made = mkdtemp(pattern.data())) path_ = made;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace engine
