/*
 * Checks how advert settings are read from JSON and how a text override picks the mode. Bad values
 * are clamped or fall back to defaults, and a file that can't be read still gives a usable config.
 * The command line override is static state that LoadDefault applies, so the test that sets it
 * also clears it.
 */
#include "engine/services/ads/AdsConfig.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/Assets.h"
#include "engine/core/Log.h"
#include "support/TempFolder.h"

using engine::AdsConfig;
using engine::AdsMode;
using engine::LogCapture;
using enginetest::TempFolder;
using enginetest::WriteFile;

namespace {

TEST(AdsConfig, ShippedFileLoadsAndNamesPostersThatExist) {
  LogCapture log;
  AdsConfig c = AdsConfig::Load(engine::Assets::PathOf(AdsConfig::kPath));
  // A clean load logs nothing, so a complaint about the shipped file fails here and prints its
  // text.
  EXPECT_EQ(log.Count(), 0) << log.Text();
  EXPECT_GT(c.fillRate, 0.f);
  EXPECT_LE(c.fillRate, 1.f);
  ASSERT_FALSE(c.cards.empty());
  for (const std::string& card : c.cards) EXPECT_TRUE(engine::Assets::Exists(card)) << card;
  EXPECT_NE(std::find(c.placements.begin(), c.placements.end(), "rewardedVideo"), c.placements.end());
}

TEST(AdsConfig, OutOfRangeValuesAreClampedAndWrongTypesKeepDefaults) {
  AdsConfig defaults;
  AdsConfig c = AdsConfig::FromJson(nlohmann::json{{"fill_rate", 3},
                                                   {"fill_delay_seconds", -2},
                                                   {"video_length_seconds", "long"},
                                                   {"video_retry_seconds", 0},
                                                   {"cards", {"ads/a.png", 7, ""}},
                                                   {"default_placement", "extra"}});
  // 3 comes down to 1 and -2 comes up to 0, while the string given for the video length is
  // ignored.
  EXPECT_EQ(c.fillRate, 1.f);
  EXPECT_EQ(c.fillDelaySeconds, 0.f);
  EXPECT_EQ(c.videoLengthSeconds, defaults.videoLengthSeconds);
  EXPECT_GE(c.videoRetrySeconds, 1.f) << "a retry every frame would flood the log";
  // The number and the empty string are dropped one by one; the valid card beside them stays.
  EXPECT_EQ(c.cards, std::vector<std::string>{"ads/a.png"});
  EXPECT_EQ(c.placements.back(), "extra") << "the default placement always exists";
}

TEST(AdsConfig, MissingOrBrokenFileGivesDefaultsWithOneLine) {
  TempFolder tmp;
  WriteFile(tmp / "broken.json", "{ \"fill_rate\": ");
  // The first path is never written and the second stops before its value, covering a failed open
  // and a failed parse.
  for (const std::string& path : {tmp / "none.json", tmp / "broken.json"}) {
    LogCapture log;
    AdsConfig c = AdsConfig::Load(path);
    EXPECT_EQ(log.Count(), 1) << path;
    EXPECT_TRUE(log.Contains(path));
    EXPECT_EQ(c.fillRate, AdsConfig{}.fillRate);
  }
}

TEST(AdsConfig, HandEditedFileWithCommentsLoads) {
  TempFolder tmp;
  WriteFile(tmp / "c.json", "{\n  // tuning\n  \"fill_rate\": 0.25,\n  \"seed\": 9,\n}\n");
  AdsConfig c = AdsConfig::Load(tmp / "c.json");
  EXPECT_FLOAT_EQ(c.fillRate, 0.25f);
  EXPECT_EQ(c.seed, 9u);
}

TEST(AdsConfig, Overrides) {
  struct Case {
    const char* text;
    bool accepted;
    AdsMode mode;
  };
  // Matching is case-sensitive, and a rejected text leaves the mode at Normal. Accepted texts log
  // a line too.
  for (const Case& k : {Case{"fill", true, AdsMode::AlwaysFill}, Case{"nofill", true, AdsMode::NoFill},
                        Case{"fail", true, AdsMode::Fail}, Case{"FILL", false, AdsMode::Normal},
                        Case{"", false, AdsMode::Normal}}) {
    AdsConfig c;
    LogCapture log;
    EXPECT_EQ(c.ApplyOverride(k.text), k.accepted) << k.text;
    EXPECT_EQ(c.mode, k.mode) << k.text;
    EXPECT_EQ(log.Count(), 1) << k.text;
  }
}

TEST(AdsConfig, CommandLineOverrideReachesTheLoadedConfig) {
  EXPECT_FALSE(AdsConfig::SetCommandLineOverride("sometimes"));
  EXPECT_EQ(AdsConfig::CommandLineOverride(), "");
  EXPECT_TRUE(AdsConfig::SetCommandLineOverride("nofill"));
  EXPECT_EQ(AdsConfig::LoadDefault().mode, AdsMode::NoFill);
  // Here an empty string is accepted and removes the override; otherwise NoFill would stay set for
  // later tests in this process.
  EXPECT_TRUE(AdsConfig::SetCommandLineOverride(""));
  EXPECT_EQ(AdsConfig::LoadDefault().mode, AdsMode::Normal);
}

}  // namespace
