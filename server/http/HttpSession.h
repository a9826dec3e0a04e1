#pragma once

// One client connection: reads requests one after another (pipelined ones in order), checks
// their framing and limits, runs the handler on each whole request and writes the answer.
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/message.hpp>
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "ConnectionCounts.h"
#include "HttpServerShared.h"

namespace orbit::server {

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  // `load` counts the loop's connections; the session holds one of them.
  HttpSession(boost::asio::ip::tcp::socket socket, HttpServer::Shared& shared, std::string peer, bool peerIsProxy,
              ConnectionCounts::Ticket ticket, std::atomic<int>& load);
  ~HttpSession() { --load_; }
  void Start();

 private:
  using error_code = boost::beast::error_code;

  void WaitForRequest();
  void ReadHeader();
  void OnHeader(error_code error);
  void OnBody(error_code error);
  void Dispatch();
  void Send(HttpResponse response, bool keepAlive);
  void OnSent(bool keepAlive, error_code error);
  // Answers with a refusal and closes; the head read so far names it in the log.
  void Refuse(int status, const std::string& reason);
  // After a refusal: stop sending, drop what still comes for a moment, then close, so the
  // client reads the answer instead of a reset.
  void Linger();
  void Drain();
  HttpRequest Head() const;
  // A header-level fault the parser lets through (its status, 0 when the framing is sound).
  int FramingFault(std::string& reason) const;

  boost::beast::tcp_stream stream_;
  HttpServer::Shared& shared_;
  std::string peer_;
  bool peerIsProxy_;
  ConnectionCounts::Ticket ticket_;
  std::atomic<int>& load_;
  boost::beast::flat_buffer buffer_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
  std::optional<boost::beast::http::response<boost::beast::http::string_body>> response_;
  HttpRequest request_;
  std::size_t served_ = 0;
  std::size_t drained_ = 0;
  bool head_ = false;
  char discard_[4096];
};

}  // namespace orbit::server
