/*
 * Opens one listening socket per event loop, accepts connections on them and gives each admitted
 * one to the loop with the fewest open connections. Bind must succeed before Run, which returns
 * false without listeners and otherwise blocks until Stop ends the loops. An accepted socket is
 * counted, moved to its loop and wrapped in an HttpSession, whose own pending callbacks keep it
 * alive from then on.
 */
#include "HttpServer.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>
#include <cstdio>

#include "HttpServerShared.h"
#include "HttpSession.h"

namespace orbit::server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

constexpr auto ACCEPT_RETRY = std::chrono::milliseconds(100);

void Accept(HttpServer::Shared& shared, HttpServer::Shared::Listener& listener);

void OnAccepted(HttpServer::Shared& shared, tcp::socket socket) {
  boost::system::error_code error;
  tcp::endpoint remote = socket.remote_endpoint(error);
  // The peer can be gone before its address is read; returning destroys the socket, which closes
  // it.
  if (error) return;
  std::string peer = PlainAddress(remote.address().to_string());
  bool proxy = IsTrusted(peer, shared.limits.trustedProxies);
  // Take fills the ticket, and the session then owns it, so the slot stays taken as long as the
  // session exists.
  ConnectionCounts::Ticket ticket;
  switch (shared.counts.Take(peer, proxy, ticket)) {
    case ConnectionCounts::Refusal::Total:
      shared.limitLog.Hit("connections", peer, std::to_string(shared.limits.maxConnections) + " connections open");
      socket.close(error);
      return;
    case ConnectionCounts::Refusal::PerAddress:
      shared.limitLog.Hit("connections-per-address", peer,
                          std::to_string(shared.limits.maxConnectionsPerAddress) + " connections from it open");
      socket.close(error);
      return;
    case ConnectionCounts::Refusal::None:
      break;
  }
  // Headers and body may go out in separate writes: without this Nagle holds the body for an ACK.
  socket.set_option(tcp::no_delay(true), error);
  // Ties keep the lowest index: loads of 3, 1, 1 choose loop 1. The counts may change during the
  // scan, which only makes the spread a little less even.
  std::size_t loop = 0;
  for (std::size_t i = 1; i < shared.contexts.size(); ++i) {
    if (shared.loads[i].load(std::memory_order_relaxed) < shared.loads[loop].load(std::memory_order_relaxed)) loop = i;
  }
  asio::io_context& target = *shared.contexts[loop];
  // A socket is tied to the io_context that accepted it, so its descriptor is released and
  // assigned to a new socket on the chosen loop.
  tcp::socket moved(target);
  moved.assign(remote.protocol(), socket.release(error), error);
  if (error) return;
  auto session = std::make_shared<HttpSession>(std::move(moved), shared, std::move(peer), proxy, std::move(ticket),
                                               shared.loads[loop]);
  // This code runs on the accepting loop's thread; posting makes the first read start on the loop
  // that owns the socket.
  asio::post(target, [session] { session->Start(); });
}

// Keeps one accept pending per listener by calling itself after each connection. After an error
// the retry timer calls it instead, and a closed acceptor ends the chain.
void Accept(HttpServer::Shared& shared, HttpServer::Shared::Listener& listener) {
  listener.acceptor.async_accept([&shared, &listener](boost::system::error_code error, tcp::socket socket) {
    if (error == asio::error::operation_aborted || !listener.acceptor.is_open()) return;
    if (error) {
      // Out of descriptors, most likely: wait a moment instead of spinning on the error.
      shared.limitLog.Hit("accept", "-", error.message());
      listener.retry.expires_after(ACCEPT_RETRY);
      listener.retry.async_wait([&shared, &listener](boost::system::error_code waitError) {
        if (!waitError) Accept(shared, listener);
      });
      return;
    }
    OnAccepted(shared, std::move(socket));
    Accept(shared, listener);
  });
}

}  // namespace

HttpServer::HttpServer(HttpHandler& handler, HttpLimits limits)
    : shared_(std::make_unique<Shared>(handler, std::move(limits))) {}

HttpServer::~HttpServer() = default;

int HttpServer::Bind(const std::string& host, int port) {
  boost::system::error_code error;
  asio::io_context& loop = *shared_->contexts.front();
  tcp::endpoint endpoint;
  asio::ip::address address = asio::ip::make_address(host, error);
  // Not a literal address, so it is resolved as a name; only the first result is listened on.
  if (error) {
    tcp::resolver resolver(loop);
    auto found = resolver.resolve(host, std::to_string(port), error);
    if (error || found.empty()) return -1;
    endpoint = *found.begin();
  } else {
    endpoint = tcp::endpoint(address, static_cast<unsigned short>(port));
  }
  using ReusePort = asio::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>;
  for (auto& context : shared_->contexts) {
    auto listener = std::make_unique<Shared::Listener>(*context);
    tcp::acceptor& acceptor = listener->acceptor;
    acceptor.open(endpoint.protocol(), error);
    if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    // Has to be set on each socket before its bind, or the second loop could not bind the port the
    // first one holds.
    if (!error) acceptor.set_option(ReusePort(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(4096, error);
    if (error) {
      // Dropping the listeners closes those already bound, and Run then returns false.
      shared_->listeners.clear();
      return -1;
    }
    // Port 0 picked one: the other loops listen on that one.
    endpoint.port(acceptor.local_endpoint(error).port());
    if (error) return -1;
    shared_->listeners.push_back(std::move(listener));
  }
  return endpoint.port();
}

bool HttpServer::Run() {
  if (shared_->listeners.empty()) return false;
  for (auto& listener : shared_->listeners) Accept(*shared_, *listener);
  std::vector<std::thread> threads;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> busy;
  for (auto& loop : shared_->contexts) {
    // Without the guard, run() would return as soon as its loop had nothing pending.
    busy.push_back(asio::make_work_guard(*loop));
    threads.emplace_back([&loop] { loop->run(); });
  }
  for (std::thread& thread : threads) thread.join();
  // Handlers still running in the pool finish (their answers go nowhere); then none runs and
  // the store may go.
  if (shared_->pool) shared_->pool->join();
  return true;
}

void HttpServer::Stop() {
  asio::io_context& first = *shared_->contexts.front();
  asio::post(first, [shared = shared_.get()] {
    boost::system::error_code ignored;
    for (auto& listener : shared->listeners) {
      listener->acceptor.close(ignored);
      listener->retry.cancel();
    }
    // stop() ends run() despite the work guards and without waiting for open connections;
    // callbacks not yet run stay queued until the loop is destroyed.
    for (auto& loop : shared->contexts) loop->stop();
  });
}

}  // namespace orbit::server
