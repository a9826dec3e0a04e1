#pragma once
// The scratch folder a replay worker runs in, owned by the process that starts the worker:
// named for the owner's process id so that a later owner can remove one whose owner is gone.

#include <string>
#include <vector>

namespace orbit::server {

class ReplayScratch {
 public:
  // A fresh folder "orbit-replay-<owner pid>-XXXXXX" under the temporary folder; empty when it
  // cannot be made.
  static std::string Make();
  // Removes the folders of owners that no longer run (killed before they could remove them).
  static void RemoveOrphans();
  static void Remove(const std::string& folder);
  // The environment for a worker: this one with TMPDIR set to the folder. Made before a fork.
  static std::vector<std::string> WorkerEnvironment(const std::string& folder);
};

}  // namespace orbit::server
