/*
 * Serves one connection as a chain of asynchronous steps: wait for a first byte, read the header,
 * check it, read a body if there is one, run the handler, write the answer, then start over or
 * close. Each callback holds a shared pointer to the session, which is destroyed once a step ends
 * without starting another. Only one step is under way at a time, so the members need no lock,
 * even when the handler runs on a pool thread. A refused request skips the handler and goes
 * through Refuse, Send and Linger.
 */
#include "HttpSession.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <limits>

namespace orbit::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;

namespace {

constexpr std::size_t FIRST_READ = 512;
constexpr std::size_t MAX_DRAINED = 256 * 1024;
constexpr auto LINGER = std::chrono::seconds(2);
constexpr std::string_view CONTINUE = "HTTP/1.1 100 Continue\r\n\r\n";

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string_view View(beast::string_view text) { return {text.data(), text.size()}; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

HttpSession::HttpSession(asio::ip::tcp::socket socket, HttpServer::Shared& shared, std::string peer, bool peerIsProxy,
                         ConnectionCounts::Ticket ticket, std::atomic<int>& load)
    : stream_(std::move(socket)),
      shared_(shared),
      peer_(std::move(peer)),
      peerIsProxy_(peerIsProxy),
      ticket_(std::move(ticket)),
      load_(load) {
  ++load_;
}

// Kept apart from the constructor because shared_from_this works only once a shared_ptr owns the
// session.
void HttpSession::Start() { WaitForRequest(); }

// Idle until the first byte: the idle timeout holds; from that byte the request deadline.
void HttpSession::WaitForRequest() {
  stream_.expires_after(shared_.limits.idleTimeout);
  stream_.async_read_some(buffer_.prepare(FIRST_READ), [self = shared_from_this()](error_code error, std::size_t n) {
    if (error) {
      // Only a connection that never had a request answered is logged; a kept-alive one running
      // out of idle time is its normal end.
      if (error == beast::error::timeout && self->served_ == 0) {
        self->shared_.limitLog.Hit("idle-timeout", self->peer_, "a connection sent nothing");
      }
      self->stream_.close();
      return;
    }
    self->buffer_.commit(n);
    // No later step renews this before Send, so header, interim 100 answer and body share one
    // deadline.
    self->stream_.expires_after(self->shared_.limits.requestTimeout);
    self->ReadHeader();
  });
}

void HttpSession::ReadHeader() {
  // A parser handles a single message, so each request gets a new one. The buffer is kept, since
  // it may already hold bytes of this request or the next.
  parser_.emplace();
  parser_->header_limit(static_cast<std::uint32_t>(shared_.limits.maxHeaderBytes));
  // The route's limit is set once the header names the route; until then the parser must
  // not refuse a stated length on its own.
  parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
  http::async_read_header(stream_, buffer_, *parser_,
                          [self = shared_from_this()](error_code error, std::size_t) { self->OnHeader(error); });
}

HttpRequest HttpSession::Head() const {
  HttpRequest request;
  const auto& message = parser_->get();
  request.method = std::string(message.method_string());
  request.target = std::string(message.target());
  request.SplitTarget();
  std::string forwarded;
  for (const auto& field : message) {
    request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    // The header may come on several lines, which are joined in order: "a" and "b, c" become "a,b,
    // c". From a peer that is not a trusted proxy it is ignored and the peer's own address is
    // used.
    if (peerIsProxy_ && beast::iequals(field.name_string(), "X-Forwarded-For")) {
      if (!forwarded.empty()) forwarded += ",";
      forwarded += std::string(field.value());
    }
  }
  request.remoteAddress = peerIsProxy_ ? ClientAddress(peer_, forwarded, shared_.limits.trustedProxies) : peer_;
  return request;
}

// Counts the fields that decide where the body ends, and Host, then tests the counts. Two readers
// that disagree on a request's length would split the stream differently, so an ambiguous message
// is refused, not interpreted. The reason is set only when the result is not 0.
int HttpSession::FramingFault(std::string& reason) const {
  const auto& message = parser_->get();
  int lengths = 0;
  int codings = 0;
  int hosts = 0;
  std::string coding;
  for (const auto& field : message) {
    if (field.name() == http::field::content_length) {
      ++lengths;
      if (!AllDigits(Trimmed(View(field.value())))) {
        reason = "bad Content-Length";
        return 400;
      }
    } else if (field.name() == http::field::transfer_encoding) {
      ++codings;
      coding = std::string(Trimmed(View(field.value())));
    } else if (field.name() == http::field::host) {
      ++hosts;
    }
  }
  if (message.version() != 10 && message.version() != 11) {
    reason = "HTTP version not supported";
    return 505;
  }
  if (lengths > 1) {
    reason = "repeated Content-Length";
    return 400;
  }
  if (lengths > 0 && codings > 0) {
    reason = "Content-Length with Transfer-Encoding";
    return 400;
  }
  // Only a single "chunked" is accepted; "gzip, chunked" gets 501.
  if (codings > 1 || (codings == 1 && !beast::iequals(coding, "chunked"))) {
    reason = "transfer coding not supported";
    return 501;
  }
  // HTTP/1.1 requires exactly one Host, while HTTP/1.0 may leave it out.
  if (hosts > 1 || (message.version() == 11 && hosts == 0)) {
    reason = "missing or repeated Host";
    return 400;
  }
  return 0;
}

void HttpSession::OnHeader(error_code error) {
  if (error == beast::error::timeout) {
    shared_.limitLog.Hit("request-timeout", peer_, "a request's header was not in within the deadline");
    return stream_.close();
  }
  if (error == http::error::end_of_stream || error == asio::error::eof || error == asio::error::connection_reset) {
    return stream_.close();
  }
  if (error == http::error::header_limit) {
    shared_.limitLog.Hit("header-bytes", peer_, "request header past " + std::to_string(shared_.limits.maxHeaderBytes) + " bytes");
    return Refuse(431, "request header too large");
  }
  if (error == http::error::body_limit) return Refuse(413, "body too large");
  if (error) return Refuse(400, "bad request: " + error.message());

  const auto& message = parser_->get();
  head_ = message.method() == http::verb::head;
  // Repeated fields count once per line, not once per name.
  std::size_t count = static_cast<std::size_t>(std::distance(message.begin(), message.end()));
  if (count > shared_.limits.maxHeaderCount) {
    shared_.limitLog.Hit("header-count", peer_, std::to_string(count) + " header lines");
    return Refuse(431, "too many header lines");
  }
  std::string reason;
  if (int status = FramingFault(reason)) return Refuse(status, reason);

  // From here on Refuse logs the client address worked out by Head; before this it falls back to
  // the peer.
  request_ = Head();
  std::size_t limit = shared_.handler.BodyLimit(request_.method, request_.path);
  // A stated length is refused before any more of the body is read. A chunked body states none, so
  // it is caught by the parser's limit while it is read and ends in OnBody.
  if (auto length = parser_->content_length(); length && *length > limit) return Refuse(413, "body too large");
  parser_->body_limit(limit);
  if (parser_->is_done()) return Dispatch();

  auto readBody = [self = shared_from_this()] {
    http::async_read(self->stream_, self->buffer_, *self->parser_,
                     [self](error_code bodyError, std::size_t) { self->OnBody(bodyError); });
  };
  // The client holds its body back until told to go on. Asking for it only after all the checks
  // means a refused body need not be sent at all.
  if (message.version() == 11 && beast::iequals(message[http::field::expect], "100-continue")) {
    asio::async_write(stream_, asio::buffer(CONTINUE.data(), CONTINUE.size()),
                      [self = shared_from_this(), readBody](error_code writeError, std::size_t) {
                        if (writeError) return self->stream_.close();
                        readBody();
                      });
    return;
  }
  readBody();
}

void HttpSession::OnBody(error_code error) {
  if (error == beast::error::timeout) {
    shared_.limitLog.Hit("request-timeout", peer_, "a request's body was not in within the deadline");
    return stream_.close();
  }
  if (error == http::error::body_limit) return Refuse(413, "body too large");
  if (error == http::error::end_of_stream || error == asio::error::eof || error == asio::error::connection_reset) {
    return stream_.close();
  }
  if (error) return Refuse(400, "bad request: " + error.message());
  Dispatch();
}

void HttpSession::Dispatch() {
  request_.body = std::move(parser_->get().body());
  bool keepAlive = parser_->get().keep_alive();
  // With a limit of 3, the third request is still answered, but its answer closes the connection.
  if (++served_ >= shared_.limits.maxRequestsPerConnection) {
    if (served_ == shared_.limits.maxRequestsPerConnection && keepAlive) {
      shared_.limitLog.Hit("requests-per-connection", peer_, std::to_string(served_) + " requests on one connection");
    }
    keepAlive = false;
  }
  // The handler runs on this loop: a hand-off to another thread costs more than most
  // handlers take (a cached list), and far more on a busy machine, where every wake-up
  // waits for a core. Only handlers that block go to the pool, when there is one.
  if (!shared_.pool || !shared_.handler.Blocks(request_.method, request_.path)) {
    HttpResponse response = shared_.handler.Handle(request_);
    return Send(std::move(response), keepAlive);
  }
  // No read or write is pending while the handler runs, so request_ stays unchanged under it. The
  // answer is posted back because the stream is used only from its own loop.
  asio::post(*shared_.pool, [self = shared_from_this(), keepAlive] {
    HttpResponse response = self->shared_.handler.Handle(self->request_);
    asio::post(self->stream_.get_executor(), [self, keepAlive, response = std::move(response)]() mutable {
      self->Send(std::move(response), keepAlive);
    });
  });
}

void HttpSession::Send(HttpResponse response, bool keepAlive) {
  keepAlive = keepAlive && !response.close;
  response_.emplace();
  auto& out = *response_;
  out.version(11);
  out.result(static_cast<unsigned>(response.status));
  if (!response.contentType.empty()) out.set(http::field::content_type, response.contentType);
  // set replaces a field of the same name, so of two equal names the last one stays, and a
  // Content-Type here overrides contentType. Length and connection handling are set afterwards and
  // override both.
  for (auto& [name, value] : response.headers) out.set(name, value);
  // Taken before the body is moved out. An answer to HEAD states this length but carries no body.
  std::size_t size = response.body.size();
  if (!head_) out.body() = std::move(response.body);
  out.content_length(size);
  out.keep_alive(keepAlive);
  // Keep-alive is the default in HTTP/1.1, the version of this answer, so it would go unstated; an
  // HTTP/1.0 client needs to see it.
  if (keepAlive && parser_ && parser_->get().version() == 10) out.set(http::field::connection, "keep-alive");
  stream_.expires_after(shared_.limits.requestTimeout);
  http::async_write(stream_, out, [self = shared_from_this(), keepAlive](error_code error, std::size_t) {
    self->OnSent(keepAlive, error);
  });
}

void HttpSession::OnSent(bool keepAlive, error_code error) {
  // The write refers to this message until it completes, so it can be dropped only now.
  response_.reset();
  if (error) return stream_.close();
  if (!keepAlive) return Linger();
  request_ = HttpRequest();
  parser_.reset();
  // Waiting for a first byte here would stall on a client that has already sent its whole request.
  if (buffer_.size() > 0) {
    // The next request is already here (pipelined): its deadline runs from now.
    stream_.expires_after(shared_.limits.requestTimeout);
    return ReadHeader();
  }
  buffer_.shrink_to_fit();
  WaitForRequest();
}

// The parser may have stopped early, so method and target can be empty in the log. Closing is
// required, because the unread rest of the request would otherwise be taken for the next one.
void HttpSession::Refuse(int status, const std::string& reason) {
  HttpRequest head;
  if (parser_) {
    const auto& message = parser_->get();
    head.method = std::string(message.method_string());
    head.target = std::string(message.target());
  }
  head.remoteAddress = request_.remoteAddress.empty() ? peer_ : request_.remoteAddress;
  HttpResponse response;
  response.status = status;
  response.SetContent(reason + "\n", "text/plain; charset=utf-8");
  response.close = true;
  shared_.handler.LogRejected(head, response);
  Send(std::move(response), false);
}

void HttpSession::Linger() {
  error_code ignored;
  stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
  // Set once and not renewed by Drain, so the two seconds cover the whole drain, however many
  // reads it takes.
  stream_.expires_after(LINGER);
  drained_ = 0;
  Drain();
}

void HttpSession::Drain() {
  stream_.async_read_some(asio::buffer(discard_), [self = shared_from_this()](error_code error, std::size_t n) {
    self->drained_ += n;
    // Full reads of 4096 bytes reach 262144 after 64 rounds, which is not yet past the limit; the
    // next one closes.
    if (error || self->drained_ > MAX_DRAINED) return self->stream_.close();
    self->Drain();
  });
}

}  // namespace orbit::server
