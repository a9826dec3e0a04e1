#pragma once
// The library's player record: the player id shared with the game's own record, the
// last rank list text, and a few counters for level-based games.
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "vrellib/NormalSingleton.h"

namespace vrel {

class GameData : public NormalSingleton<GameData> {
 public:
  static constexpr int ADS_TIME_TO_HELP = 3;
  static constexpr int MAX_LEVEL = 75;
  static constexpr const char* kUserIdKey = "user_id";
  // The install's secret for the rank server, beside the id: it proves the uploads of an id
  // come from the install that first used it.
  static constexpr const char* kInstallKeyKey = "install_key";
  static inline bool is_china = true;
  static inline bool is_unlock_levels = false;
  // The last rank list text fetched from the rank server; none until a reply came.
  static inline std::optional<std::string> rank_info;

  // The UTC clock the player id is made from; tests put a fixed time here.
  static inline std::function<std::tm()> utcNow;
  // The source of the id's random digits; tests put a fixed number here.
  static inline std::function<uint32_t()> idDigits;

  // Made and initialised on first use.
  static GameData* GetInstance();
  void Init();

  const std::string& GetUserId() const { return user_id_; }
  const std::string& GetInstallKey() const { return install_key_; }
  bool NeedHelp() const { return is_need_help_; }
  void SetNeedHelp(bool on) { is_need_help_ = on; }
  int Life() const { return life_; }
  void SetLife(int value) { life_ = value; }
  void Reset() { life_ = 3; }
  void ResetAdsTimes() { show_ads_times_in_level_ = 0; }
  void AddAdsTime() { ++show_ads_times_in_level_; }
  int GetAdsTime() const { return show_ads_times_in_level_; }

  // "2017_03_05_14_07_09": year, month, day, hour, minute, second, each at least two digits.
  static std::string FormatUserId(const std::tm& utc);
  // The stored "user_id", or on a first start one made from the clock and four random digits
  // ("2017_03_05_14_07_09_4821"); written back and saved either way, so whichever record runs
  // first fixes the id for good. A stored id is never changed, whatever its form.
  static std::string LoadUserId();
  // The stored install key, or 32 random hex digits made and saved on a first start.
  static std::string LoadInstallKey();

 private:
  bool is_need_help_ = false;
  int show_ads_times_in_level_ = 0;
  std::string user_id_;
  std::string install_key_;
  int life_ = 3;
};

}  // namespace vrel
