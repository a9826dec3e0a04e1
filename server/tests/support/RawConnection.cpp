/*
 * Speaks HTTP over a bare socket, so a test decides which bytes go out and when. Reading gathers
 * bytes until enough whole answers are in, the peer closes or a deadline passes, and Statuses then
 * takes the codes out of the gathered text. Only reading notices a close: closed_ changes in
 * ReadAnswers alone, on which Read and ClosedWithin rest. Nothing is buffered between calls, so
 * bytes returned by one read are not seen by the next.
 */
#include "RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace orbit::server::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Stops at 0, because poll takes a negative timeout as waiting without end.
int Remaining(Clock::time_point until) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Whole answers in `text`: each a header and its Content-Length of body.
int WholeAnswers(const std::string& text) {
  int count = 0;
  std::size_t at = 0;
  for (;;) {
    std::size_t end = text.find("\r\n\r\n", at);
    if (end == std::string::npos) return count;
    std::size_t length = text.find("Content-Length: ", at);
    std::size_t body = 0;
    // The check against `end` keeps an answer without the field from borrowing the length of the
    // next one; 16 is the length of "Content-Length: ".
    if (length != std::string::npos && length < end) body = std::strtoul(text.c_str() + length + 16, nullptr, 10);
    // With the blank line at 60 and a length of 5, the answer ends at 60 + 4 + 5 = 69. Shorter
    // text holds only part of it, which does not count.
    if (text.size() < end + 4 + body) return count;
    ++count;
    at = end + 4 + body;
  }
}

}  // namespace

// Binding to `source` makes it the address the server sees; the port stays 0, so the kernel picks
// one. Any failure leaves fd_ at -1, which Open() reports.
RawConnection::RawConnection(int port, const std::string& source) {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  if (fd_ < 0) return;
  sockaddr_in from{};
  from.sin_family = AF_INET;
  inet_pton(AF_INET, source.c_str(), &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) close(fd_);
}

bool RawConnection::Send(const std::string& bytes) {
  std::size_t sent = 0;
  while (fd_ >= 0 && sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; SIGPIPE would end the test
    // process. A partial send continues with the rest.
    ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return fd_ >= 0;
}

// A count no test reaches, so only the close or the deadline ends the read.
std::string RawConnection::Read(std::chrono::milliseconds wait) { return ReadAnswers(1 << 30, wait); }

std::string RawConnection::ReadAnswers(int count, std::chrono::milliseconds wait) {
  std::string text;
  const auto until = Clock::now() + wait;
  char chunk[65536];
  while (fd_ >= 0 && !closed_ && WholeAnswers(text) < count) {
    pollfd waitFor{fd_, POLLIN, 0};
    if (poll(&waitFor, 1, Remaining(until)) <= 0) break;
    ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
    // 0 is an orderly close and a negative result an error such as a reset; both count as closed.
    if (got <= 0) {
      closed_ = true;
      break;
    }
    text.append(chunk, static_cast<std::size_t>(got));
  }
  return text;
}

// Throws away what it reads, so answers that matter must be read before.
bool RawConnection::ClosedWithin(std::chrono::milliseconds wait) {
  Read(wait);
  return closed_;
}

std::vector<int> Statuses(const std::string& text) {
  std::vector<int> statuses;
  std::size_t at = 0;
  // Steps from answer to answer by the same arithmetic as WholeAnswers and ends where no status
  // line begins.
  while (text.compare(at, 9, "HTTP/1.1 ") == 0) {
    statuses.push_back(std::atoi(text.c_str() + at + 9));
    std::size_t end = text.find("\r\n\r\n", at);
    if (end == std::string::npos) break;
    std::size_t length = text.find("Content-Length: ", at);
    std::size_t body = 0;
    if (length != std::string::npos && length < end) body = std::strtoul(text.c_str() + length + 16, nullptr, 10);
    at = end + 4 + body;
  }
  return statuses;
}

long ResidentKb(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // The kernel gives this line in kB; atol skips the blanks after the six characters of the
    // name.
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

}  // namespace orbit::server::testing
