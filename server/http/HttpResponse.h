#pragma once

// An answer as the handlers make it; the transport adds framing (length, keep-alive, date).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orbit::server {

struct HttpResponse {
  int status = 200;
  std::string contentType;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // The connection ends after this answer (a body refused unread, for one).
  bool close = false;

  void SetContent(std::string text, std::string type) {
    body = std::move(text);
    contentType = std::move(type);
  }
  // Replaces a header of the same name (any case) or adds it.
  void SetHeader(std::string_view name, std::string value);
  std::string_view Header(std::string_view name) const;
};

}  // namespace orbit::server
