#pragma once
// Desktop stand-in for the custom-event analytics service; writes to the same analytics
// journal as AnalyticsService, marked with its own service name.
#include "engine/services/ICustomEvents.h"
#include "engine/services/internal/AnalyticsJournal.h"

namespace engine {

class CustomEventService : public ICustomEvents {
 public:
  static constexpr const char* kServiceName = "custom_events";

  explicit CustomEventService(const std::string& writableFolder);

  void Event(std::string_view name, const Values& values = {}) override;
  void SetUserId(std::string_view id) override;

 private:
  AnalyticsJournal journal_;
};

}  // namespace engine
