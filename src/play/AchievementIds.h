#pragma once
// Achievement ids of the game's game-services account, gathered here until the app
// settings record carries them.
namespace orbit::AchievementIds {

// A game played to its end.
constexpr const char* achievement_welcome = "ol.ach.welcome";
// A score of 50 or more.
constexpr const char* achievement_greate = "ol.ach.great";
// A score of 100 or more.
constexpr const char* achievement_perfect = "ol.ach.perfect";

}  // namespace orbit::AchievementIds
