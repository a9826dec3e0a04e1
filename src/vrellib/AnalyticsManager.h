#pragma once
// Sends usage events and the user id to both analytics services at once: the custom-
// event service first, then the analytics SDK.
#include <string>
#include <string_view>

#include "vrellib/NormalSingleton.h"

namespace vrel {

class AnalyticsManager : public NormalSingleton<AnalyticsManager> {
 public:
  // Made on first use, which sends "GameStart:" + the name of the store the build is
  // published in (from AppInfo; without one, the record's default store, Google).
  static AnalyticsManager* GetInstance();
  void Init();

  void Log(std::string_view eventStr);
  void SetUserID(std::string_view id);
  // The analytics SDK only.
  void SetUserProperty(std::string_view name, std::string_view value);

  static std::string StoreName();

};

}  // namespace vrel
