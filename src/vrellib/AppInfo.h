#pragma once
// The build's app settings: advert and store ids, switches, and the store and social
// links made from them. Read from the text resource "AppInfo" once per run and handed out.
#include <optional>
#include <string>

namespace vrel {

class AppInfo {
 public:
  enum class Language { English = 0, Chinese = 1 };
  enum class AndroidStore { Google = 0, Taptap = 1, Smartism = 2, Cool = 3, Amazon = 4 };

  bool is_debug = false;
  Language language = Language::Chinese;
  bool use_microphone = false;
  bool no_use_ads = false;
  std::string first_scene_name;
  std::string full_ads_ios_id;
  std::string full_ads_android_id;
  std::string video_ads_ios_id;
  std::string video_ads_android_id;
  std::string apple_id;
  std::string taptap_id;
  std::string package_name;
  // The game's own web page: what a store link becomes off a phone, where no store app
  // answers one.
  std::string web_page = "https://www.orbitleap.example/";
  std::string WEIBO_LINK = "https://weibo.com/orbitleapgames";
  AndroidStore androidStore = AndroidStore::Google;

  // Hosts and fixed links are settings of the build, read from the same resource.
  std::string appleHost = "apps.apple.com";
  std::string googlePlayHost = "play.google.com";
  std::string amazonHost = "www.amazon.com";
  std::string taptapHost = "www.taptap.com";
  std::string facebookLink = "https://www.facebook.com/orbitleapgames";
  // Scheme and host of the rank server, ending in "/"; empty: this build has none.
  std::string rank_server;
  // The more-games server (its base address, ending with "/") and the link a tap on the
  // more-games button opens before an icon has been shown.
  std::string moregameServer = "http://127.0.0.1:8787/";
  std::string moregameOpenUrl = "https://www.orbitleap.example/";
  // Game-services achievement ids (a game played, a score of 50, a score of 100); they
  // belong to the build's account, so there are no defaults.
  std::string achievement_welcome;
  std::string achievement_greate;
  std::string achievement_perfect;

  // The record of this run: read on first use from the services' "AppInfo" resource (its
  // warnings logged then), the same record after; none when the build has no such resource
  // or it is not a JSON object. Read again only for another set of services (a new run).
  static const AppInfo* Get();
  // Reads the resource now. None when the build has no "AppInfo" resource or it is not a
  // JSON object; a field of the wrong type keeps its default with one log line.
  static std::optional<AppInfo> Load();
  static std::optional<AppInfo> FromText(const std::string& text);

  std::string APPLE_URL() const;
  std::string APPLE_STORE_URL() const;
  std::string PLAYSTORE_LINK() const;
  std::string GP_URL() const;
  std::string AMAZON_URL() const;
  std::string TAPTAP_STORE_URL() const;
  std::string SHARE_URL() const;
  std::string SOCIAL_LINK() const;

  // Whether the device speaks Chinese; the links follow it.
  static bool DeviceIsChinese();
};

}  // namespace vrel
