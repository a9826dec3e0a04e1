#pragma once
// Built-in text resources by name: "level" is <read-only folder>/level.json.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DataFolders;

class TextResources {
 public:
  explicit TextResources(const DataFolders& folders);
  // Different for every instance ever made in the process, so what was read from one set of
  // resources is never taken for another's.
  uint64_t serial() const { return serial_; }
  // The whole text without a leading UTF-8 byte-order mark; empty (one log line) when missing.
  std::optional<std::string> Load(std::string_view name) const;

 private:
  const DataFolders& folders_;
  uint64_t serial_;
};

}  // namespace engine
