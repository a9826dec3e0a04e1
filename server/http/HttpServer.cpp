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

void Accept(HttpServer::Shared& shared);

void OnAccepted(HttpServer::Shared& shared, tcp::socket socket) {
  boost::system::error_code error;
  tcp::endpoint remote = socket.remote_endpoint(error);
  if (error) return;
  std::string peer = PlainAddress(remote.address().to_string());
  bool proxy = IsTrusted(peer, shared.limits.trustedProxies);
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
  auto executor = socket.get_executor();
  auto session = std::make_shared<HttpSession>(std::move(socket), shared, std::move(peer), proxy, std::move(ticket));
  asio::post(executor, [session] { session->Start(); });
}

void Accept(HttpServer::Shared& shared) {
  asio::io_context& loop = *shared.contexts[shared.nextContext++ % shared.contexts.size()];
  shared.acceptor->async_accept(loop, [&shared](boost::system::error_code error, tcp::socket socket) {
    if (error == asio::error::operation_aborted || !shared.acceptor->is_open()) return;
    if (error) {
      // Out of descriptors, most likely: wait a moment instead of spinning on the error.
      shared.limitLog.Hit("accept", "-", error.message());
      shared.acceptRetry->expires_after(ACCEPT_RETRY);
      shared.acceptRetry->async_wait([&shared](boost::system::error_code waitError) {
        if (!waitError) Accept(shared);
      });
      return;
    }
    OnAccepted(shared, std::move(socket));
    Accept(shared);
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
  if (error) {
    tcp::resolver resolver(loop);
    auto found = resolver.resolve(host, std::to_string(port), error);
    if (error || found.empty()) return -1;
    endpoint = *found.begin();
  } else {
    endpoint = tcp::endpoint(address, static_cast<unsigned short>(port));
  }
  tcp::acceptor acceptor(loop);
  acceptor.open(endpoint.protocol(), error);
  if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(4096, error);
  if (error) return -1;
  int bound = acceptor.local_endpoint(error).port();
  if (error) return -1;
  shared_->acceptor.emplace(std::move(acceptor));
  shared_->acceptRetry.emplace(loop);
  return bound;
}

bool HttpServer::Run() {
  if (!shared_->acceptor) return false;
  Accept(*shared_);
  std::vector<std::thread> threads;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> busy;
  for (auto& loop : shared_->contexts) {
    busy.push_back(asio::make_work_guard(*loop));
    threads.emplace_back([&loop] { loop->run(); });
  }
  for (std::thread& thread : threads) thread.join();
  // Handlers still running finish (their answers go nowhere): the store outlives none of them.
  shared_->pool.join();
  return true;
}

void HttpServer::Stop() {
  asio::io_context& first = *shared_->contexts.front();
  asio::post(first, [shared = shared_.get()] {
    boost::system::error_code ignored;
    if (shared->acceptor) shared->acceptor->close(ignored);
    if (shared->acceptRetry) shared->acceptRetry->cancel();
    for (auto& loop : shared->contexts) loop->stop();
  });
}

}  // namespace orbit::server
