/*
 * Listens on a loopback port and hands each accepted connection to its own thread, which reads one
 * request, asks the script for a reply, records the request, answers and closes. Waits are cut
 * into slices of 20 ms so that each loop soon sees stopping_, which the destructor sets before it
 * joins the threads. The mutex guards the recorded requests, which tests may read while
 * connections are being served.
 */
#include "support/ScriptedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <random>
#include <stdexcept>

namespace enginetest {
namespace {

// send may take only part of the data, so the rest is offered again. MSG_NOSIGNAL turns a write to
// a closed connection into an error instead of a SIGPIPE that would end the test process.
bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}
bool SendAll(int fd, const std::string& text) { return SendAll(fd, text.data(), text.size()); }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The name must be given in lower case. The leading line break in the search ties the match to the
// start of a header line; the value is cut from the original text and keeps its case.
std::string Header(const std::string& head, const std::string& name) {
  const std::string lower = Lower(head);
  const std::size_t at = lower.find("\r\n" + name + ":");
  if (at == std::string::npos) return {};
  // The 3 skips the CR, the LF and the colon.
  std::size_t start = at + name.size() + 3;
  while (start < head.size() && head[start] == ' ') ++start;
  // The last header has no line break after it; find then gives npos and substr takes the rest.
  return head.substr(start, head.find("\r\n", start) - start);
}

}  // namespace

ScriptedHttpServer::ScriptedHttpServer(Script script) : script_(std::move(script)) {
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname reads back below.
  address.sin_port = 0;
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listenFd_, 16) != 0)
    throw std::runtime_error("scripted server cannot listen");
  socklen_t length = sizeof address;
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // Started last, once the socket listens and the port is known.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
  stopping_ = true;
  acceptor_.join();
  // The acceptor has ended, so no thread is added during this loop. The mutex is not held, because
  // Serve needs it to finish.
  for (std::thread& t : connections_) t.join();
  close(listenFd_);
}

std::vector<ScriptedHttpServer::Request> ScriptedHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t ScriptedHttpServer::Count(const std::string& method) const {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  for (const Request& r : requests_) n += r.method == method;
  return n;
}

void ScriptedHttpServer::AcceptLoop() {
  while (!stopping_) {
    pollfd wait{listenFd_, POLLIN, 0};
    if (poll(&wait, 1, 20) <= 0) continue;
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, fd] { Serve(fd); });
  }
}

void ScriptedHttpServer::Serve(int fd) {
  // Reads the head, then as much body as it announces; gives up when the server stops.
  std::string data;
  std::size_t headEnd = std::string::npos;
  std::size_t need = 0;
  while (!stopping_) {
    // The 4 is the blank line's "\r\n\r\n". A request without Content-Length is complete as soon
    // as its head is.
    if (headEnd != std::string::npos && data.size() >= headEnd + 4 + need) break;
    pollfd wait{fd, POLLIN, 0};
    if (poll(&wait, 1, 20) <= 0) continue;
    char chunk[4096];
    ssize_t got = recv(fd, chunk, sizeof chunk, 0);
    if (got <= 0) break;
    data.append(chunk, static_cast<std::size_t>(got));
    // Searches all data so far, so an end of head split over two reads is still found.
    if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
      const std::string length = Header(data.substr(0, headEnd), "content-length");
      need = length.empty() ? 0 : std::stoul(length);
    }
  }
  if (headEnd == std::string::npos) {
    close(fd);
    return;
  }
  Request request;
  const std::string head = data.substr(0, headEnd);
  const std::string line = head.substr(0, head.find("\r\n"));
  request.method = line.substr(0, line.find(' '));
  const std::size_t targetStart = line.find(' ') + 1;
  request.target = line.substr(targetStart, line.rfind(' ') - targetStart);
  request.contentType = Header(head, "content-type");
  // Shorter than announced when the client closed early or the server is stopping; the request is
  // still scripted and recorded.
  request.body = data.substr(headEnd + 4, need);
  // Called without the lock and from connection threads, so a script with state of its own must
  // allow for calls at the same time.
  const Reply reply = script_(request);
  {
    std::lock_guard lock(mutex_);
    // Recorded before the reply goes out, so a client that has its answer can rely on Requests and
    // Count including it.
    requests_.push_back(request);
  }

  switch (reply.kind) {
    case Reply::Kind::Answer: {
      if (reply.gate)
        while (!stopping_ && reply.gate->wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        }
      SendAll(fd, "HTTP/1.1 " + std::to_string(reply.status) + " Scripted\r\nContent-Type: application/json\r\n"
                  "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body);
      break;
    }
    case Reply::Kind::Never:
      while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      break;
    case Reply::Kind::Garbage: {
      SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(reply.garbageBytes) +
                      "\r\nConnection: close\r\n\r\n");
      // The fixed seed makes the garbage the same on every run.
      std::mt19937 random(7);
      std::string chunk(64 * 1024, '\0');
      for (std::size_t sent = 0; sent < reply.garbageBytes && !stopping_; sent += chunk.size()) {
        for (char& c : chunk) c = static_cast<char>(random());
        // The last piece is clipped: 100000 bytes go out as 65536 and 34464. A client that hangs
        // up ends the loop.
        if (!SendAll(fd, chunk.data(), std::min(chunk.size(), reply.garbageBytes - sent))) break;
      }
      break;
    }
    case Reply::Kind::CloseMidBody:
      // Announces four times what is sent: a 10-byte body promises 40 bytes and the connection
      // closes after 10. The body must not be empty, or the promise of 0 would be kept.
      SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(reply.body.size() * 4) +
                      "\r\nConnection: close\r\n\r\n" + reply.body);
      break;
  }
  close(fd);
}

}  // namespace enginetest
