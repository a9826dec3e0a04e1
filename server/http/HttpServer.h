#pragma once

// The HTTP/1.x transport: event loops over Boost.Asio (one io_context per loop thread, each
// with its own listening socket on the port), requests parsed by Boost.Beast under
// HttpLimits, each whole request handed to the handler on the loop that read it. No thread
// waits on a connection.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HttpHandler.h"
#include "HttpLimits.h"

namespace orbit::server {

class HttpServer {
 public:
  HttpServer(HttpHandler& handler, HttpLimits limits);
  ~HttpServer();

  // Returns the bound port (port 0 picks a free one), or -1.
  int Bind(const std::string& host, int port);
  // Serves until Stop; the handler is not called any more once it returns.
  bool Run();
  // From any thread.
  void Stop();

  struct Shared;

 private:
  std::unique_ptr<Shared> shared_;
};

}  // namespace orbit::server
