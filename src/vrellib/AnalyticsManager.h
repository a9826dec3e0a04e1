#pragma once
// Sends usage events and the user id to both analytics services at once: the custom-
// event service first, then the analytics SDK.
#include <string>
#include <string_view>

#include "vrellib/NormalSingleton.h"

namespace vrel {

class AnalyticsManager : public NormalSingleton<AnalyticsManager> {
 public:
  // The store this build is published in, as analytics reports it; the app settings
  // record sets it. Google is that record's default store.
  static inline std::string storeName = "Google";

  // Made on first use, which sends "GameStart:" + the store name.
  static AnalyticsManager* GetInstance();
  void Init();

  void Log(std::string_view eventStr);
  void SetUserID(std::string_view id);
  // The analytics SDK only.
  void SetUserProperty(std::string_view name, std::string_view value);

 private:
  bool initialised_ = false;
};

}  // namespace vrel
