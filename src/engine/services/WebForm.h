#pragma once
// Fields of an application/x-www-form-urlencoded POST body, kept in the order added.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class WebForm {
 public:
  WebForm& Add(std::string_view name, std::string_view value);
  WebForm& Add(std::string_view name, long long value);
  // name=value pairs joined by "&", both percent-encoded (only A-Z a-z 0-9 - . _ ~ stay as is).
  std::string Encode() const;
  bool Empty() const { return fields_.empty(); }

  static std::string PercentEncode(std::string_view text);

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace engine
