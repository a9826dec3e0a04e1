#pragma once
// The analytics SDK as the game sees it; a phone build puts the real SDK behind this.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

struct AnalyticsParameter {
  std::string name;
  std::variant<std::int64_t, double, std::string> value;
};

class IAnalytics {
 public:
  // The SDK's predefined names.
  static constexpr std::string_view kEventLogin = "login";
  static constexpr std::string_view kEventPostScore = "post_score";
  static constexpr std::string_view kParameterScore = "score";

  virtual ~IAnalytics() = default;
  virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters = {}) = 0;
  virtual void SetUserId(std::string_view id) = 0;
  virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
};

}  // namespace engine
