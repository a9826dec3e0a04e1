/*
 * Collects form fields and writes them out as one percent-encoded string.
 */
#include "engine/services/WebForm.h"

namespace engine {

WebForm& WebForm::Add(std::string_view name, std::string_view value) {
  fields_.emplace_back(name, value);
  return *this;
}

WebForm& WebForm::Add(std::string_view name, long long value) {
  return Add(name, std::to_string(value));
}

std::string WebForm::Encode() const {
  std::string out;
  for (auto& [name, value] : fields_) {
    // Even an empty name and value write "=", so out is empty only before the first field.
    if (!out.empty()) out += '&';
    out += PercentEncode(name);
    out += '=';
    out += PercentEncode(value);
  }
  return out;
}

std::string WebForm::PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Without the cast a byte from 0x80 up could be negative and index outside kHex. A space is
    // 0x20, whose halves 2 and 0 give %20.
    auto c = static_cast<unsigned char>(ch);
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace engine
