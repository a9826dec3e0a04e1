/*
 * Checks language choice, device id, link opening and clipboard of the host layer. Locales and the
 * link opener are passed in as functions, so most tests depend neither on the machine's language
 * nor open anything. The device id lives in the settings, so its tests share or reload a settings
 * folder. The tests that do reach SDL prepare the environment or the video subsystem first.
 */
#include "engine/services/HostPlatform.h"

#include "engine/core/Log.h"
#include "engine/services/Settings.h"
#include "support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using engine::HostPlatform;
using engine::HostPlatformDef;
using engine::LogCapture;
using engine::Settings;
using enginetest::TempFolder;

namespace {

// The list is captured by copy, so the function stays valid after this returns. The opener reports
// success without opening anything.
HostPlatformDef WithLocales(std::vector<std::string> locales, std::string override = {}) {
  HostPlatformDef def;
  def.languageOverride = std::move(override);
  def.preferredLocales = [locales] { return locales; };
  def.openUrl = [](const std::string&) { return true; };
  return def;
}

TEST(HostPlatform, LanguageFromLocalesOrOverride) {
  struct Case {
    std::vector<std::string> locales;
    std::string override;
    std::string language;
    bool chinese;
  };
  // The first locale decides, and only its part before "_" or "-" counts: "zh-Hant-TW" gives "zh",
  // and "en_US" before "zh_CN" gives "en". No locale or "C" falls back to "en".
  const Case cases[] = {
      {{"zh_CN"}, "", "zh", true},
      {{"zh-Hant-TW"}, "", "zh", true},
      {{"en_US", "zh_CN"}, "", "en", false},
      {{"pt_BR"}, "", "pt", false},
      {{}, "", "en", false},          // C.UTF-8 gives no locale at all
      {{"C"}, "", "en", false},
      {{"en_US"}, "zh", "zh", true},  // --lang wins
      {{"zh_CN"}, "en", "en", false},
  };
  TempFolder tmp;
  Settings settings(tmp.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language + " override " + c.override);
    HostPlatform host(settings, WithLocales(c.locales, c.override));
    EXPECT_EQ(host.Language(), c.language);
    EXPECT_EQ(host.IsChinese(), c.chinese);
  }
}

TEST(HostPlatform, SdlLocalesFollowTheEnvironment) {
  // Copied into strings before the variables change, since getenv's pointer may not survive that.
  std::optional<std::string> oldLang;
  if (const char* v = std::getenv("LANG")) oldLang = v;
  std::optional<std::string> oldLanguage;
  if (const char* v = std::getenv("LANGUAGE")) oldLanguage = v;
  // SDL reads LANGUAGE as well as LANG, so a value left in it could hide the one set below.
  unsetenv("LANGUAGE");
  TempFolder tmp;
  Settings settings(tmp.Path());
  // No locale function is given here, so the host asks SDL.
  HostPlatformDef def;
  def.openUrl = [](const std::string&) { return true; };
  setenv("LANG", "zh_CN.UTF-8", 1);
  EXPECT_TRUE(HostPlatform(settings, def).IsChinese());
  setenv("LANG", "C.UTF-8", 1);
  EXPECT_EQ(HostPlatform(settings, def).Language(), "en");
  // The checks above are EXPECT, so a failure still reaches this restore. LANGUAGE needs no else
  // branch, as it is already unset.
  if (oldLang) setenv("LANG", oldLang->c_str(), 1); else unsetenv("LANG");
  if (oldLanguage) setenv("LANGUAGE", oldLanguage->c_str(), 1);
}

TEST(HostPlatform, DesktopBuildIsNeitherPhone) {
  EXPECT_EQ(HostPlatform::CurrentPlatform(), engine::Platform::Desktop);
  EXPECT_FALSE(HostPlatform::IsAndroid());
  EXPECT_FALSE(HostPlatform::IsIOS());
}

TEST(HostPlatform, DeviceIdIsMadeOnceAndKept) {
  TempFolder tmp;
  std::string id;
  {
    Settings settings(tmp.Path());
    HostPlatform host(settings, WithLocales({}));
    id = host.DeviceId();
    EXPECT_EQ(id.size(), 32u);
    // A second host on the same settings object finds the id before any save, so it is held there
    // and not in the host.
    EXPECT_EQ(HostPlatform(settings, WithLocales({})).DeviceId(), id);
    // Without the save, the reload below would have no id to find and a new one would be made.
    ASSERT_TRUE(settings.Save());
  }
  Settings settings(tmp.Path());
  EXPECT_EQ(HostPlatform(settings, WithLocales({})).DeviceId(), id);

  TempFolder other;
  Settings otherSettings(other.Path());
  EXPECT_NE(HostPlatform(otherSettings, WithLocales({})).DeviceId(), id);
}

TEST(HostPlatform, OpenUrlLogsAndPassesOnlyWebAndStoreLinks) {
  struct Case {
    std::string url;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.org/page", true},
      {"http://example.org/", true},
      {"market://details?id=com.example.game", true},
      {"itms-apps://apps.example.com/app/id123", true},
      {"file:///etc/passwd", false},
      {"/usr/bin/xterm", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  TempFolder tmp;
  Settings settings(tmp.Path());
  std::vector<std::string> opened;
  HostPlatformDef def = WithLocales({});
  // Records what gets through, so a refused link is seen to never reach the opener, not just to
  // return false.
  def.openUrl = [&](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  HostPlatform host(settings, def);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    opened.clear();
    // New for each case, so a line logged for an earlier link cannot satisfy the check.
    LogCapture log;
    EXPECT_EQ(host.OpenUrl(c.url), c.opened);
    EXPECT_EQ(opened.size(), c.opened ? 1u : 0u);
    // Refused links are logged too, the empty one included.
    EXPECT_TRUE(log.Contains("open url " + c.url));
  }
}

TEST(HostPlatform, ClipboardRoundTrip) {
  // SDL's clipboard belongs to the video subsystem, which must be running first. The checks after
  // it are EXPECT, so the matching quit is still reached.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  TempFolder tmp;
  Settings settings(tmp.Path());
  HostPlatform host(settings, WithLocales({}));
  // The last three bytes are one UTF-8 character, so the text must come back byte for byte and not
  // as ASCII only.
  EXPECT_TRUE(host.SetClipboard("score 37 \xE4\xB8\xAD"));
  EXPECT_EQ(host.Clipboard(), "score 37 \xE4\xB8\xAD");
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
