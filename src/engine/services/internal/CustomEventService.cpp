#include "engine/services/internal/CustomEventService.h"

#include "engine/services/Json.h"
#include "engine/core/Log.h"

#include <chrono>

namespace engine {

CustomEventService::CustomEventService(const std::string& writableFolder)
    : file_(writableFolder + "/" + kFileName) {}

void CustomEventService::Event(std::string_view name, const Values& values) { Write(name, values); }

void CustomEventService::SetUserId(std::string_view id) {
  userId_ = id;
  Write("set_user_id", {{"user_id", userId_}});
}

void CustomEventService::Write(std::string_view name, const Values& values) {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  nlohmann::json line = {
      {"service", kServiceName},
      {"name", std::string(name)},
      {"values", nlohmann::json(values)},
      {"time", std::chrono::duration_cast<std::chrono::milliseconds>(now).count()}};
  if (!userId_.empty()) line["user_id"] = userId_;
  Log(std::string(kServiceName) + " " + JsonWrite(line["name"]) + " " + JsonWrite(line["values"]));
  file_.Append(line);
}

}  // namespace engine
