#pragma once
// Built-in text resources by name: "level" is <read-only folder>/level.json.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DataFolders;

class TextResources {
 public:
  explicit TextResources(const DataFolders& folders) : folders_(folders) {}
  // The whole text without a leading UTF-8 byte-order mark; empty (one log line) when missing.
  std::optional<std::string> Load(std::string_view name) const;

 private:
  const DataFolders& folders_;
};

}  // namespace engine
