#pragma once
// Where the rank server is: the build's setting ("rank_server" in AppInfo), or the address
// given with --rank-server. Only http:// and https:// addresses are taken, so a setting can
// never turn the requests into reads of local files.
#include <optional>
#include <string>
#include <string_view>

namespace orbit {

class RankAddress {
 public:
  static constexpr const char* kUploadPath = "Rank/Slate042/slate042.php";
  // Ends in "?": the query adds "?level=N" after it.
  static constexpr const char* kQueryPath = "Rank/Slate042/get_rank_slate042.php?";
  static constexpr const char* kTicketPath = "Rank/Slate042/ticket";
  static constexpr const char* kStandingPath = "Rank/Slate042/standing";
  static constexpr int kLevel = 1;

  // The base address with a "/" at its end, or none for anything but http(s)://host...
  static std::optional<std::string> Normalize(std::string_view url);
  // Replaces the setting for this process; false (nothing changed) for an address Normalize
  // refuses. An empty text drops the override.
  static bool SetOverride(std::string_view url);

  // The base in force; none when neither the setting nor the override gives one (one log
  // line the first time).
  static std::optional<std::string> Base();
  static std::optional<std::string> UploadUrl();
  static std::optional<std::string> QueryUrl();
  static std::optional<std::string> TicketUrl();
  // The player's standing on the game's board; none for an id that is not digits and
  // underscores (it goes into the address as it is).
  static std::optional<std::string> StandingUrl(std::string_view id);

 private:
  static inline std::optional<std::string> override_;
};

}  // namespace orbit
