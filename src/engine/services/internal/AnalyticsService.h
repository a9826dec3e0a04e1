#pragma once
// Desktop stand-in for the analytics SDK: every call becomes a line of the analytics
// journal in the writable folder and one log line.
#include "engine/services/IAnalytics.h"
#include "engine/services/internal/AnalyticsJournal.h"

namespace engine {

class AnalyticsService : public IAnalytics {
 public:
  static constexpr const char* kServiceName = "analytics";

  explicit AnalyticsService(const std::string& writableFolder);

  void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters = {}) override;
  void SetUserId(std::string_view id) override;
  void SetUserProperty(std::string_view name, std::string_view value) override;

 private:
  AnalyticsJournal journal_;
};

}  // namespace engine
