/*
 * Finds headers by a linear scan that ignores case; SetHeader overwrites the first match in place
 * and appends only when no entry has the name.
 */
#include "HttpResponse.h"

#include "HttpRequest.h"

namespace orbit::server {

void HttpResponse::SetHeader(std::string_view name, std::string value) {
  for (auto& header : headers) {
    if (EqualsIgnoringCase(header.first, name)) {
      header.second = std::move(value);
      return;
    }
  }
  headers.emplace_back(std::string(name), std::move(value));
}

std::string_view HttpResponse::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (EqualsIgnoringCase(key, name)) return value;
  }
  return {};
}

}  // namespace orbit::server
