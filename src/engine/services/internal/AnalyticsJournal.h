#pragma once
// Used only inside the engine: analytics.jsonl in the writable folder, the journal the
// desktop analytics stand-ins share. Every record is one line (service, name, values, time
// in milliseconds, and the user id once one was set) and one log line.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "engine/services/internal/JsonLinesFile.h"

namespace engine {

class AnalyticsJournal {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  // Lines are marked with service, so stand-ins sharing the file stay apart.
  AnalyticsJournal(const std::string& writableFolder, std::string service);

  // values: a JSON object.
  void Record(std::string_view name, nlohmann::json values);
  // Records the change as "set_user_id"; that line and every later one carry the id.
  void SetUserId(std::string_view id);

 private:
  JsonLinesFile file_;
  std::string service_;
  std::string userId_;
};

}  // namespace engine
