#pragma once
// The analytics stand-ins' journal (analytics.jsonl in the writable folder) read back:
// every line, or the lines of one service and event name.
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace enginetest {

inline std::vector<nlohmann::json> AnalyticsLines(const std::string& writableFolder) {
  std::vector<nlohmann::json> out;
  std::ifstream in(writableFolder + "/analytics.jsonl");
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(nlohmann::json::parse(line, nullptr, false));
  return out;
}

// service: "analytics" (the SDK) or "custom_events".
inline std::vector<nlohmann::json> AnalyticsEvents(const std::string& writableFolder, const std::string& service,
                                                   const std::string& name) {
  std::vector<nlohmann::json> out;
  for (nlohmann::json& line : AnalyticsLines(writableFolder))
    if (line.value("service", "") == service && line.value("name", "") == name) out.push_back(std::move(line));
  return out;
}

}  // namespace enginetest
