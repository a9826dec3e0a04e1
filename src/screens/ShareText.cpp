/*
 * Builds the subject and body texts for sharing. Both choose Chinese or English through the same
 * helper and read the app's information; where that is missing, Subject falls back to built-in
 * titles and Body leaves the link out.
 */
#include "screens/ShareText.h"

#include <optional>

#include "engine/services/Json.h"
#include "engine/core/Log.h"
#include "vrellib/AppInfo.h"
#include "vrellib/GameIO.h"
#include "vrellib/Helper.h"

namespace orbit {
namespace {

// Returns the field's text, or the fallback when the resource or the field is missing. A field of
// another type also gives the fallback, with a warning, because reading it as a text would throw.
std::string ReadTitle(const std::optional<nlohmann::json>& info, const char* key, const char* fallback) {
  const nlohmann::json* v = info ? engine::JsonField(*info, key) : nullptr;
  if (!v) return fallback;
  if (!v->is_string()) {
    engine::LogWarning(std::string("AppInfo: field of the wrong type, default kept: ") + key);
    return fallback;
  }
  return v->get<std::string>();
}

// "{0}" and "{1}" each once, in that order.
std::string Fill(std::string format, std::string_view a, std::string_view b) {
  if (size_t at = format.find("{0}"); at != std::string::npos) format.replace(at, 3, a);
  // Searched after the first value is in place. Body passes a number there, so the {1} found is
  // the format's own: 120 and "7" give "My Score id 120, Rank is 7".
  if (size_t at = format.find("{1}"); at != std::string::npos) format.replace(at, 3, b);
  return format;
}

}  // namespace

std::string ShareText::Subject() {
  const std::optional<nlohmann::json> info = vrel::GameIO::LoadJsonInResources("AppInfo");
  if (!info) engine::LogWarning("share: no AppInfo, built-in title");
  // Each title falls back on its own, so a build with only one of the two fields keeps that one.
  return vrel::Helper::Lanugage(ReadTitle(info, "title_zh", kDefaultTitleZh),
                                ReadTitle(info, "title_en", kDefaultTitleEn));
}

std::string ShareText::Body(int score, std::string_view rank) {
  const std::string challenge = Fill(vrel::Helper::Lanugage("你能在这个游戏中赢过我吗？我分数是:{0},排名是:{1}",
                                                            "Can You Win Me ? My Score id {0}, Rank is {1}"),
                                     std::to_string(score), rank);
  const vrel::AppInfo* app = vrel::AppInfo::Get();
  if (!app) {
    engine::LogWarning("share: no AppInfo, no download link");
    return challenge;
  }
  return challenge + vrel::Helper::Lanugage(" 下载地址:", " download:") + app->SHARE_URL();
}

}  // namespace orbit
