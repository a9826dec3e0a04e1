#pragma once
// Appends one JSON object per line to a file; opened and closed for every line.
#include <nlohmann/json.hpp>

#include <string>

namespace engine {

class JsonLinesFile {
 public:
  explicit JsonLinesFile(std::string path) : path_(std::move(path)) {}
  // false (one log line) when the file cannot be written.
  bool Append(const nlohmann::json& line) const;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace engine
