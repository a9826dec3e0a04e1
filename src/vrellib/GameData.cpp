/*
 * Makes a player id from the UTC clock and keeps it only if none is stored yet; Init holds the
 * result in memory and zeroes the ads counter.
 */
#include "vrellib/GameData.h"

#include <cstdio>

#include "vrellib/GameIO.h"

namespace vrel {
namespace {

std::tm SystemUtcNow() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  return utc;
}

}  // namespace

GameData* GameData::GetInstance() { return InitialisedInstance(); }

void GameData::Init() {
  user_id_ = LoadUserId();
  show_ads_times_in_level_ = 0;
}

std::string GameData::FormatUserId(const std::tm& utc) {
  char text[96] = {};
  // tm_year counts from 1900 and tm_mon from 0, so 117 and 2 come out as 2017_03.
  std::snprintf(text, sizeof text, "%02d_%02d_%02d_%02d_%02d_%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

std::string GameData::LoadUserId() {
  std::string fresh = FormatUserId(utcNow ? utcNow() : SystemUtcNow());
  std::string id = GameIO::GetString(kUserIdKey, fresh);
  GameIO::SetString(kUserIdKey, id);
  GameIO::Save();
  return id;
}

}  // namespace vrel
