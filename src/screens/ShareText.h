#pragma once
// What the share button sends: the game's title as the subject and a challenge with the
// score and rank followed by the download link. The title in Chinese and English is a
// build setting, the fields "title_zh" and "title_en" of the resource "AppInfo".
#include <string>
#include <string_view>

namespace orbit {

class ShareText {
 public:
  // Used when the build has no AppInfo, or a title field is missing or not a text.
  static constexpr const char* kDefaultTitleZh = "轨道跃迁";
  static constexpr const char* kDefaultTitleEn = "Orbit Leap";

  // The title in the device's language.
  static std::string Subject();
  // Without AppInfo there is no link to give: the challenge goes alone.
  static std::string Body(int score, std::string_view rank);
};

}  // namespace orbit
