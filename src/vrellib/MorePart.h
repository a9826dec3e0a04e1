#pragma once
// One promoted game of the more-games list: its icon's path on the server (also its cached
// file under the writable folder and its key among the loaded icons) and its store ids.
#include <string>
#include <string_view>

namespace vrel {

class MorePart {
 public:
  static constexpr size_t kMaxUrlLength = 200;

  std::string url;
  std::string apple_id;
  std::string package_name;

  // Built as AppInfo builds its own store links.
  std::string APPLE_STORE_URL() const;
  std::string PLAYSTORE_LINK() const;

  // The list comes from a server we do not control: an icon path is taken only as a short
  // relative path of plain parts ([A-Za-z0-9._-], no "." or ".." part) ending in .png,
  // .jpg or .jpeg, so it can never name a file outside the writable folder. False with the
  // reason otherwise.
  static bool IsSafeUrl(std::string_view url, std::string& why);
};

}  // namespace vrel
