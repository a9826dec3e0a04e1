/*
 * Reads the build's settings from a JSON text resource and makes store and social links from them.
 * Get is the cached way in: it calls Load, which fetches the text and hands it to FromText, where
 * Read and ReadEnum fill a record that starts out with the defaults. A missing or mistyped field
 * therefore costs only that field, while text that is not an object gives no record at all.
 */
#include "vrellib/AppInfo.h"

#include "engine/services/HostPlatform.h"
#include "engine/services/Json.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "engine/services/TextResources.h"

namespace vrel {
namespace {
using nlohmann::json;

// Reads one field when present; the wrong type keeps the default and says so once.
template <class T>
void Read(const json& obj, const char* key, T& out) {
  const json* v = engine::JsonField(obj, key);
  if (!v) return;
  bool ok = false;
  if constexpr (std::is_same_v<T, bool>) ok = v->is_boolean();
  else if constexpr (std::is_same_v<T, std::string>) ok = v->is_string();
  // Only bool and std::string have a type test above. With another T, ok stays false and the
  // default is kept whatever the record says, so a new field type needs its own branch.
  if (!ok) {
    engine::LogWarning(std::string("AppInfo: field of the wrong type, default kept: ") + key);
    return;
  }
  out = v->get<T>();
}

// Takes either the number or the exact, case-sensitive name. The position in names becomes the
// enum value, so the list must follow the enum's order without gaps: for androidStore, both 1 and
// "Taptap" give Taptap, while 5 or "taptap" keeps the default with a warning.
template <class E>
void ReadEnum(const json& obj, const char* key, E& out, std::initializer_list<const char*> names) {
  const json* v = engine::JsonField(obj, key);
  if (!v) return;
  if (v->is_number_integer()) {
    int i = v->get<int>();
    if (i >= 0 && i < static_cast<int>(names.size())) {
      out = static_cast<E>(i);
      return;
    }
  } else if (v->is_string()) {
    int i = 0;
    for (const char* n : names) {
      if (v->get<std::string>() == n) {
        out = static_cast<E>(i);
        return;
      }
      ++i;
    }
  }
  engine::LogWarning(std::string("AppInfo: field of the wrong type, default kept: ") + key);
}
}  // namespace

const AppInfo* AppInfo::Get() {
  // Its users ask every frame; a damaged or huge record must not be parsed (and complained
  // about) each time.
  static uint64_t readFrom = 0;
  static std::optional<AppInfo> record;
  auto* text = engine::Services::Current().textResources;
  if (!text) return nullptr;
  // The serial is noted even when Load gives nothing, so a broken record is not parsed again until
  // the resource changes. A reload overwrites the same static record, so callers should ask again
  // rather than keep the pointer or references into it across a change of services.
  if (readFrom != text->serial()) {
    record = Load();
    readFrom = text->serial();
  }
  return record ? &*record : nullptr;
}

std::optional<AppInfo> AppInfo::Load() {
  auto* text = engine::Services::Current().textResources;
  std::optional<std::string> body = text ? text->Load("AppInfo") : std::nullopt;
  if (!body) return std::nullopt;
  return FromText(*body);
}

std::optional<AppInfo> AppInfo::FromText(const std::string& text) {
  auto parsed = engine::JsonParseTolerant(text);
  if (!parsed || !parsed.value->is_object()) {
    engine::LogWarning("AppInfo: not a JSON object: " + parsed.error);
    return std::nullopt;
  }
  const json& j = *parsed.value;
  // Keys absent from the text leave these defaults alone and log nothing. Some keys differ from
  // their members, such as "apple_host" for appleHost, so renaming a member must not change its
  // key.
  AppInfo a;
  Read(j, "is_debug", a.is_debug);
  ReadEnum(j, "language", a.language, {"English", "Chinese"});
  Read(j, "use_microphone", a.use_microphone);
  Read(j, "no_use_ads", a.no_use_ads);
  Read(j, "first_scene_name", a.first_scene_name);
  Read(j, "full_ads_ios_id", a.full_ads_ios_id);
  Read(j, "full_ads_android_id", a.full_ads_android_id);
  Read(j, "video_ads_ios_id", a.video_ads_ios_id);
  Read(j, "video_ads_android_id", a.video_ads_android_id);
  Read(j, "apple_id", a.apple_id);
  Read(j, "taptap_id", a.taptap_id);
  Read(j, "package_name", a.package_name);
  Read(j, "web_page", a.web_page);
  Read(j, "WEIBO_LINK", a.WEIBO_LINK);
  ReadEnum(j, "androidStore", a.androidStore, {"Google", "Taptap", "Smartism", "Cool", "Amazon"});
  Read(j, "apple_host", a.appleHost);
  Read(j, "google_play_host", a.googlePlayHost);
  Read(j, "amazon_host", a.amazonHost);
  Read(j, "taptap_host", a.taptapHost);
  Read(j, "facebook_link", a.facebookLink);
  // Stored as written; RankAddress::Normalize checks it when an address is needed.
  Read(j, "rank_server", a.rank_server);
  Read(j, "moregame_server", a.moregameServer);
  Read(j, "achievement_welcome", a.achievement_welcome);
  Read(j, "achievement_greate", a.achievement_greate);
  Read(j, "achievement_perfect", a.achievement_perfect);
  Read(j, "moregame_open_url", a.moregameOpenUrl);
  return a;
}

// The id is only the part after "id": an apple_id of 123 ends the path in "/app/id123". The https
// form opens in a browser, while the itms-apps and market schemes below are for the store apps.
std::string AppInfo::APPLE_URL() const { return "https://" + appleHost + "/app/id" + apple_id; }
std::string AppInfo::APPLE_STORE_URL() const { return "itms-apps://" + appleHost + "/app/id" + apple_id; }
std::string AppInfo::PLAYSTORE_LINK() const { return "market://details?id=" + package_name; }
std::string AppInfo::GP_URL() const { return "https://" + googlePlayHost + "/store/apps/details?id=" + package_name; }
std::string AppInfo::AMAZON_URL() const { return "http://" + amazonHost + "/gp/mas/dl/android?p=" + package_name; }
std::string AppInfo::TAPTAP_STORE_URL() const { return "https://" + taptapHost + "/app/" + taptap_id; }

std::string AppInfo::SHARE_URL() const {
  // The Amazon store is tested first and wins whatever the device's language; for the other stores
  // the language alone picks the link.
  if (androidStore == AndroidStore::Amazon) return AMAZON_URL();
  return DeviceIsChinese() ? TAPTAP_STORE_URL() : GP_URL();
}

std::string AppInfo::SOCIAL_LINK() const { return DeviceIsChinese() ? WEIBO_LINK : facebookLink; }

bool AppInfo::DeviceIsChinese() {
  auto* host = engine::Services::Current().host;
  // Without a host service the device counts as not Chinese, so the links fall back to Google Play
  // and Facebook.
  return host && host->IsChinese();
}

}  // namespace vrel
