/*
 * Collects name and value pairs and joins them into a form body in the order they were added,
 * repeated names included. Both sides are percent-encoded, so a '&' or '=' inside them cannot
 * split a field.
 */
#include "engine/services/internal/WebForm.h"

#include <curl/curl.h>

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
    if (!out.empty()) out += '&';
    out += PercentEncode(name);
    out += '=';
    out += PercentEncode(value);
  }
  return out;
}

std::string WebForm::PercentEncode(std::string_view text) {
  // curl_easy_escape takes length 0 as a request to call strlen, and a view need not be
  // terminated.
  if (text.empty()) return {};
  char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
  if (!escaped) return {};
  std::string out(escaped);
  curl_free(escaped);
  return out;
}

}  // namespace engine
