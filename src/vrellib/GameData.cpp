/*
 * Fills the player record once from the saved settings: the player id, the install key and a
 * cleared ad counter. Both texts are read through GameIO, made afresh when absent, and saved so
 * that the next start finds them.
 */
#include "vrellib/GameData.h"

#include <cstdio>
#include <random>

#include "vrellib/GameIO.h"

namespace vrel {
namespace {

std::tm SystemUtcNow() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  return utc;
}

uint32_t RandomNumber() {
  std::random_device device;
  return device();
}

}  // namespace

GameData* GameData::GetInstance() { return InitialisedInstance(); }

void GameData::Init() {
  user_id_ = LoadUserId();
  install_key_ = LoadInstallKey();
  show_ads_times_in_level_ = 0;
}

std::string GameData::FormatUserId(const std::tm& utc) {
  char text[96] = {};
  // tm_year counts from 1900 and tm_mon from 0, so 117 and 2 print as "2017_03".
  std::snprintf(text, sizeof text, "%02d_%02d_%02d_%02d_%02d_%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

std::string GameData::LoadUserId() {
  // Four random digits after the second: two installs started in the same second would
  // otherwise share an id, and their rows on the rank server with it.
  char digits[8];
  std::snprintf(digits, sizeof digits, "_%04u", static_cast<unsigned>((idDigits ? idDigits() : RandomNumber()) % 10000));
  std::string fresh = FormatUserId(utcNow ? utcNow() : SystemUtcNow()) + digits;
  // The fresh id is only the default here: a stored id wins and is written back unchanged.
  std::string id = GameIO::GetString(kUserIdKey, fresh);
  GameIO::SetString(kUserIdKey, id);
  GameIO::Save();
  return id;
}

std::string GameData::LoadInstallKey() {
  std::string key = GameIO::GetString(kInstallKeyKey, "");
  // A key of another length counts as absent and is replaced.
  if (key.size() != 32) {
    static constexpr char kHex[] = "0123456789abcdef";
    key.clear();
    for (int i = 0; i < 4; ++i) {
      // Each 32-bit draw gives eight digits, lowest four bits first: 0x1234abcd becomes
      // "dcba4321".
      uint32_t v = RandomNumber();
      for (int k = 0; k < 8; ++k, v >>= 4) key.push_back(kHex[v & 15]);
    }
    GameIO::SetString(kInstallKeyKey, key);
    GameIO::Save();
  }
  return key;
}

}  // namespace vrel
