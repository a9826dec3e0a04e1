/*
 * Answers device questions through SDL and uname, with two of the calls replaceable through the
 * def. The constructor settles the language once, so later reads cost nothing, while the device id
 * is looked up in the settings on each request. Links pass a scheme check before they reach the
 * opener, whichever opener is set. The Settings object is held by reference and must outlive this
 * one.
 */
#include "engine/services/HostPlatform.h"

#include "engine/core/Log.h"
#include "engine/services/Settings.h"

#include <SDL.h>
#include <sys/utsname.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cctype>
#include <random>

namespace engine {
namespace {

std::vector<std::string> SdlLocales() {
  std::vector<std::string> out;
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return out;
  // SDL ends the array with an entry whose language is null; the country may be null in any entry.
  for (SDL_Locale* l = locales; l->language; ++l) {
    std::string name = l->language;
    if (l->country) name += std::string("_") + l->country;
    out.push_back(std::move(name));
  }
  SDL_free(locales);
  return out;
}

#ifdef __EMSCRIPTEN__
// A new tab that cannot reach back into the game's page (SDL's own call leaves it the opener).
EM_JS(void, OpenInNewTab, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer'); });

bool SdlOpenUrl(const std::string& url) {
  OpenInNewTab(url.c_str());
  // The script call returns nothing, so true means only that the tab was asked for.
  return true;
}
#else
bool SdlOpenUrl(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }
#endif

std::string Lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values, which bytes above 127 become where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

HostPlatform::HostPlatform(Settings& settings, HostPlatformDef def)
    : settings_(settings), def_(std::move(def)) {
  // Both defaults must be in place before the locale list is asked for below.
  if (!def_.openUrl) def_.openUrl = SdlOpenUrl;
  if (!def_.preferredLocales) def_.preferredLocales = SdlLocales;
  if (!def_.languageOverride.empty()) {
    language_ = LanguageOf(def_.languageOverride);
  } else {
    for (const std::string& locale : def_.preferredLocales()) {
      language_ = LanguageOf(locale);
      // The first locale with a language part wins, so "C.UTF-8" ends the search as "c" and
      // becomes "en" below.
      if (!language_.empty()) break;
    }
  }
  // "C" and "POSIX" are what a bare system reports: no language chosen.
  if (language_.empty() || language_ == "c" || language_ == "posix") language_ = "en";
  Log("language " + language_);
}

std::string HostPlatform::LanguageOf(std::string_view locale) {
  size_t end = locale.find_first_of("_-.@");
  // With no separator, end is npos and the whole name is kept.
  return Lower(locale.substr(0, end));
}

Platform HostPlatform::CurrentPlatform() {
  if (platformOverride) return *platformOverride;
#if defined(__ANDROID__)
  return Platform::Android;
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
  return Platform::IOS;
#else
  return Platform::Desktop;
#endif
}

std::string HostPlatform::DeviceModel() const {
  std::string model = SDL_GetPlatform();
  struct utsname names {};
  if (uname(&names) == 0) model += std::string(" ") + names.machine;
  return model;
}

std::string HostPlatform::DeviceId() {
  std::string id = settings_.GetString(kDeviceIdKey, "");
  if (!id.empty()) return id;
  std::random_device random;
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 8; ++i) {
    unsigned value = random();
    // Each draw gives four hex digits from its low 16 bits, so eight draws make 32 digits.
    for (int nibble = 0; nibble < 4; ++nibble) id += kHex[(value >> (nibble * 4)) & 15];
  }
  settings_.SetString(kDeviceIdKey, id);
  Log("device id made");
  return id;
}

bool HostPlatform::OpenUrl(std::string_view url) {
  std::string address(url);
  Log("open url " + address);
  // Links can come from a server's list: never hand a local file or an odd scheme to the desktop.
  std::string lower = Lower(address);
  bool allowed = false;
  for (const char* scheme : {"http://", "https://", "mailto:", "market://", "itms-apps://"})
    allowed = allowed || lower.starts_with(scheme);
  if (!allowed) {
    LogWarning("open url refused " + address);
    return false;
  }
  // The address goes out in its original case, since paths can be case-sensitive; the lowered copy
  // serves only the scheme check.
  if (!def_.openUrl(address)) {
    LogWarning("open url failed " + address);
    return false;
  }
  return true;
}

std::string HostPlatform::Clipboard() const {
  char* text = SDL_GetClipboardText();
  if (!text) return {};
  std::string out = text;
  SDL_free(text);
  return out;
}

bool HostPlatform::SetClipboard(std::string_view text) {
  // A string_view need not end in NUL, so SDL gets a copy that does.
  if (SDL_SetClipboardText(std::string(text).c_str()) != 0) {
    LogWarning(std::string("clipboard failed ") + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
