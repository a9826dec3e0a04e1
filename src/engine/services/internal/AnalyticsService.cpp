/*
 * Turns analytics calls into journal records: event parameters are folded into one JSON object, a
 * user property becomes an object with a single pair, and attaching the user id is left to the
 * journal.
 */
#include "engine/services/internal/AnalyticsService.h"

#include <variant>

namespace engine {

AnalyticsService::AnalyticsService(const std::string& writableFolder)
    : journal_(writableFolder, kServiceName) {}

void AnalyticsService::LogEvent(std::string_view name,
                                const std::vector<AnalyticsParameter>& parameters) {
  // Starts as an object, so an event without parameters records {} and not null.
  nlohmann::json values = nlohmann::json::object();
  for (const AnalyticsParameter& p : parameters)
    std::visit([&](const auto& v) { values[p.name] = v; }, p.value);
  journal_.Record(name, std::move(values));
}

void AnalyticsService::SetUserId(std::string_view id) { journal_.SetUserId(id); }

void AnalyticsService::SetUserProperty(std::string_view name, std::string_view value) {
  journal_.Record("set_user_property", {{std::string(name), std::string(value)}});
}

}  // namespace engine
