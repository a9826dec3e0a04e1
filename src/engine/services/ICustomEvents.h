#pragma once
// The custom-event analytics service: named events with an optional string dictionary.
#include <map>
#include <string>
#include <string_view>

namespace engine {

class ICustomEvents {
 public:
  using Values = std::map<std::string, std::string>;
  virtual ~ICustomEvents() = default;
  virtual void Event(std::string_view name, const Values& values = {}) = 0;
  virtual void SetUserId(std::string_view id) = 0;
};

}  // namespace engine
