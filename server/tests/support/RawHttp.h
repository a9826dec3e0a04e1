#pragma once

#include <string>

namespace orbit::server::testing {

struct RawResponse {
  int status = 0;  // 0: no answer
  std::string text;
};

// Sends `request` byte for byte to 127.0.0.1:port and reads until the server closes or
// the answer's Content-Length is in. For requests no HTTP client library would send, and
// for requests from another loopback address (`from`, e.g. "127.0.0.2"; empty: the usual).
RawResponse RawHttp(int port, const std::string& request, const std::string& from = "");

}  // namespace orbit::server::testing
