#include "engine/services/internal/AnalyticsService.h"

#include "engine/services/Json.h"
#include "engine/core/Log.h"

#include <chrono>

namespace engine {

AnalyticsService::AnalyticsService(const std::string& writableFolder)
    : file_(writableFolder + "/" + kFileName) {}

void AnalyticsService::LogEvent(std::string_view name,
                                const std::vector<AnalyticsParameter>& parameters) {
  nlohmann::json values = nlohmann::json::object();
  for (const AnalyticsParameter& p : parameters)
    std::visit([&](const auto& v) { values[p.name] = v; }, p.value);
  Write(name, std::move(values));
}

void AnalyticsService::SetUserId(std::string_view id) {
  userId_ = id;
  Write("set_user_id", {{"user_id", userId_}});
}

void AnalyticsService::SetUserProperty(std::string_view name, std::string_view value) {
  Write("set_user_property", {{std::string(name), std::string(value)}});
}

void AnalyticsService::Write(std::string_view name, nlohmann::json values) {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  nlohmann::json line = {
      {"service", kServiceName},
      {"name", std::string(name)},
      {"values", std::move(values)},
      {"time", std::chrono::duration_cast<std::chrono::milliseconds>(now).count()}};
  if (!userId_.empty()) line["user_id"] = userId_;
  Log(std::string(kServiceName) + " " + JsonWrite(line["name"]) + " " + JsonWrite(line["values"]));
  file_.Append(line);
}

}  // namespace engine
