#pragma once

// What the HTTP transport calls: the service behind it, independent of how bytes arrive.
#include <cstddef>
#include <string_view>

#include "HttpRequest.h"
#include "HttpResponse.h"

namespace orbit::server {

class HttpHandler {
 public:
  virtual ~HttpHandler() = default;
  // The largest body read for this method and decoded path; a longer one is refused with 413.
  virtual std::size_t BodyLimit(std::string_view method, std::string_view path) const = 0;
  // The answer to a whole request, on any thread, on many at once. Runs on the event loop that
  // read it, unless it Blocks and the server has a handler pool.
  virtual HttpResponse Handle(const HttpRequest& request) = 0;
  // Whether the route waits on a store call every time (not only on a cache miss).
  virtual bool Blocks(std::string_view method, std::string_view path) const = 0;
  // One log line for a request the transport refused itself.
  virtual void LogRejected(const HttpRequest& request, const HttpResponse& response) = 0;
};

}  // namespace orbit::server
