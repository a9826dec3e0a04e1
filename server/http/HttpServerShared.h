#pragma once

// What the server's event loops and its sessions share: the handler, the limits, the loops,
// the connection counts and the limit log.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "ConnectionCounts.h"
#include "HttpHandler.h"
#include "HttpLimits.h"
#include "HttpServer.h"
#include "LimitLog.h"

namespace orbit::server {

struct HttpServer::Shared {
  Shared(HttpHandler& h, HttpLimits l)
      : handler(h),
        limits(std::move(l)),
        counts(limits.maxConnections, limits.maxConnectionsPerAddress) {
    if (limits.handlerThreads > limits.loops) pool.emplace(static_cast<std::size_t>(limits.handlerThreads));
    loads = std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(std::max(1, limits.loops)));
    for (int i = 0; i < std::max(1, limits.loops); ++i) contexts.push_back(std::make_unique<boost::asio::io_context>(1));
  }

  // In this order: sessions still queued in a loop or the pool give their slots back to
  // the counts when those go.
  HttpHandler& handler;
  const HttpLimits limits;
  ConnectionCounts counts;
  LimitLog limitLog;
  // Open connections on each loop: a new one goes to the least loaded, whichever listening
  // socket took it (the kernel's spread is by a hash, uneven for a few busy clients).
  std::unique_ptr<std::atomic<int>[]> loads;
  std::vector<std::unique_ptr<boost::asio::io_context>> contexts;
  // Only with more handler threads than loops.
  std::optional<boost::asio::thread_pool> pool;
  // One listening socket per loop on the same port (SO_REUSEPORT): the kernel spreads new
  // connections, so a burst of them is accepted on every loop at once.
  struct Listener {
    explicit Listener(boost::asio::io_context& loop) : acceptor(loop), retry(loop) {}
    boost::asio::ip::tcp::acceptor acceptor;
    boost::asio::steady_timer retry;
  };
  std::vector<std::unique_ptr<Listener>> listeners;
};

}  // namespace orbit::server
