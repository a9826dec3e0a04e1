#pragma once
// A writable folder of its own under the system's temporary folder, removed with everything in
// it when this goes: for headless runs whose stored settings must not outlive them.
#include <string>
#include <string_view>

namespace engine {

class ScratchFolder {
 public:
  // `name` starts the folder's name; empty path() when the folder could not be made.
  explicit ScratchFolder(std::string_view name);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace engine
