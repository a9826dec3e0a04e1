#pragma once
// Where the files installed with the app are.
#include <string>

namespace vrel {

class FileUtil {
 public:
  // The read-only data folder followed by "/". Read from the run's services on each
  // call, so a test that starts a new service host on other folders sees them.
  static std::string streamingAssetPath();
};

}  // namespace vrel
