#pragma once
// What the game asks of the device: language, platform, model, a stable id, links,
// clipboard and the quit request.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Settings;

enum class Platform { Desktop, Android, IOS };

struct HostPlatformDef {
  std::string languageOverride;  // --lang en|zh
  // Opens a link; the default is SDL_OpenURL. Tests put a recorder here.
  std::function<bool(const std::string& url)> openUrl;
  // Preferred locales, most preferred first, as "zh_CN" or "en"; the default asks SDL.
  std::function<std::vector<std::string>()> preferredLocales;
};

class HostPlatform {
 public:
  static constexpr const char* kDeviceIdKey = "engine.device_id";

  HostPlatform(Settings& settings, HostPlatformDef def = {});

  // Lower-case language code of the device ("en", "zh"); "en" when the device names none.
  const std::string& Language() const { return language_; }
  bool IsChinese() const { return language_ == "zh"; }

  static Platform CurrentPlatform();
  // Tests: run as if on that platform; none gives back the build's own.
  static inline std::optional<Platform> platformOverride;
  static bool IsAndroid() { return CurrentPlatform() == Platform::Android; }
  static bool IsIOS() { return CurrentPlatform() == Platform::IOS; }
  std::string DeviceModel() const;
  // Made on first use and kept in the settings (saved with the next settings save).
  std::string DeviceId();

  // Logs the address; only web, mail and store links are passed on.
  bool OpenUrl(std::string_view url);
  std::string Clipboard() const;
  bool SetClipboard(std::string_view text);

  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // Language part of a locale name: "zh_CN.UTF-8" -> "zh", "pt-BR" -> "pt".
  static std::string LanguageOf(std::string_view locale);

 private:
  Settings& settings_;
  HostPlatformDef def_;
  std::string language_;
  bool quitRequested_ = false;
};

}  // namespace engine
