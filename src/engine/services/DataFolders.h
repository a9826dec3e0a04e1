#pragma once
// The app's two data folders: the read-only one installed with the game (assets/)
// and the writable one for the player's data.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct DataFoldersDef {
  std::string assetsDir;  // --assets; wins over ORBIT_ASSETS and the folder next to the binary
  std::string dataDir;    // --data-dir; wins over SDL's preference path
};

class DataFolders {
 public:
  static constexpr const char* kPrefOrg = "";
  static constexpr const char* kPrefApp = "orbitleap";

  // Both paths given; the writable one is created on first use.
  DataFolders(std::string readOnly, std::string writable);
  // --assets, then $ORBIT_ASSETS, then <binary folder>/assets; --data-dir, then SDL's pref path.
  static DataFolders Resolve(const DataFoldersDef& def);

  // Without a trailing "/".
  const std::string& ReadOnlyPath() const { return readOnly_; }
  // Created (with its parents) on the first call; empty when it cannot be made.
  const std::string& WritablePath() const;

  // folder + "/" + name, or empty (one log line) when the name could escape the folder.
  std::optional<std::string> ReadOnlyFile(std::string_view name) const;
  std::optional<std::string> WritableFile(std::string_view name) const;

  // A relative name that stays inside its folder: not empty, not absolute, no ".." part, no NUL.
  static bool IsSafeRelative(std::string_view name);

 private:
  std::string readOnly_;
  mutable std::string writable_;
  mutable bool writableReady_ = false;
  bool usePrefPath_ = false;
};

}  // namespace engine
