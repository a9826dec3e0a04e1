#pragma once

// The transport's limits: what one client, or all of them, may hold of the server.
#include <chrono>
#include <cstddef>
#include <vector>

#include "Cidr.h"

namespace orbit::server {

struct HttpLimits {
  std::size_t maxConnections = 20000;         // past it a new connection is closed at once
  std::size_t maxConnectionsPerAddress = 64;  // trusted proxies are not counted
  std::size_t maxHeaderBytes = 16 * 1024;     // request line and headers; past it: 431
  std::size_t maxHeaderCount = 100;           // past it: 431
  // From a request's first byte to its last, however slowly it drips in.
  std::chrono::milliseconds requestTimeout{10000};
  // A kept-alive connection waiting for its next request (or its first).
  std::chrono::milliseconds idleTimeout{5000};
  std::size_t maxRequestsPerConnection = 10000;
  // Peers whose X-Forwarded-For names the client.
  std::vector<Cidr> trustedProxies;
  int loops = 16;  // event loop threads, each running the handlers of what it reads
  // More handler threads than loops: handlers that block (HttpHandler::Blocks) go to a pool
  // of this many, so a few loops (pinned to a few cores) still wait on many store calls.
  int handlerThreads = 16;
};

}  // namespace orbit::server
