/*
 * Hands custom events to the journal, with their values converted to JSON, and leaves attaching
 * the user id to it.
 */
#include "engine/services/internal/CustomEventService.h"

namespace engine {

CustomEventService::CustomEventService(const std::string& writableFolder)
    : journal_(writableFolder, kServiceName) {}

void CustomEventService::Event(std::string_view name, const Values& values) {
  journal_.Record(name, nlohmann::json(values));
}

void CustomEventService::SetUserId(std::string_view id) { journal_.SetUserId(id); }

}  // namespace engine
