#pragma once
// Appends one JSON object per line to a file; opened and closed for every line.
#include <nlohmann/json.hpp>

#include <string>

namespace engine {

class JsonLinesFile {
 public:
  explicit JsonLinesFile(std::string path) : path_(std::move(path)) {}
  // false (one log line, with the real error) when the line cannot be written whole; a
  // line is written whole or not at all.
  bool Append(const nlohmann::json& line) const;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace engine
