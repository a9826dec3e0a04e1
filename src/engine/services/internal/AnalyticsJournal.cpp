/*
 * Turns each analytics event into a JSON object stamped with service, name, values and wall-clock
 * milliseconds, which goes to the log in short form and then whole to the journal file.
 */
#include "engine/services/internal/AnalyticsJournal.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/services/Json.h"

namespace engine {

AnalyticsJournal::AnalyticsJournal(const std::string& writableFolder, std::string service)
    : file_(writableFolder + "/" + kFileName), service_(std::move(service)) {}

void AnalyticsJournal::SetUserId(std::string_view id) {
  // Stored before recording, so the set_user_id event already carries the new id at its top level;
  // an empty id leaves that field off.
  userId_ = id;
  Record("set_user_id", {{"user_id", userId_}});
}

void AnalyticsJournal::Record(std::string_view name, nlohmann::json values) {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  nlohmann::json line = {
      {"service", service_},
      {"name", std::string(name)},
      {"values", std::move(values)},
      {"time", std::chrono::duration_cast<std::chrono::milliseconds>(now).count()}};
  if (!userId_.empty()) line["user_id"] = userId_;
  Log(service_ + " " + JsonWrite(line["name"]) + " " + JsonWrite(line["values"]));
  file_.Append(line);
}

}  // namespace engine
