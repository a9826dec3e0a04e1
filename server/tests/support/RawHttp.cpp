/*
 * Sends one hand-written request over a connection of its own and collects the answer. Complete
 * decides after each chunk whether reading can stop, and the status is cut out of the text at the
 * end.
 */
#include "RawHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace orbit::server::testing {

namespace {

// Without a Content-Length in the header this stays false, so the caller reads on until the close
// or a timeout.
bool Complete(const std::string& text) {
  std::size_t headerEnd = text.find("\r\n\r\n");
  if (headerEnd == std::string::npos) return false;
  std::size_t length = text.find("Content-Length: ");
  if (length == std::string::npos || length > headerEnd) return false;
  std::size_t bodyLength = std::strtoul(text.c_str() + length + 16, nullptr, 10);
  return text.size() >= headerEnd + 4 + bodyLength;
}

}  // namespace

RawResponse RawHttp(int port, const std::string& request, const std::string& from) {
  RawResponse response;
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (!from.empty()) {
    sockaddr_in source{};
    source.sin_family = AF_INET;
    // The port is left 0 for the kernel to choose; an address that cannot be parsed or bound gives
    // a response with status 0.
    if (inet_pton(AF_INET, from.c_str(), &source.sin_addr) != 1 ||
        bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
      close(fd);
      return response;
    }
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return response;
  }
  std::size_t sent = 0;
  while (sent < request.size()) {
    ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may answer and close before taking a too-long body
    sent += static_cast<std::size_t>(n);
  }
  char chunk[4096];
  while (!Complete(response.text)) {
    pollfd waitFor{fd, POLLIN, 0};
    // The five seconds apply to each wait, not to the whole answer: every chunk starts them again.
    if (poll(&waitFor, 1, 5000) <= 0) break;
    ssize_t got = recv(fd, chunk, sizeof chunk, 0);
    if (got <= 0) break;
    response.text.append(chunk, static_cast<std::size_t>(got));
  }
  close(fd);
  // Twelve characters are the nine of "HTTP/1.1 " and three digits. Anything else keeps status 0,
  // with the text still there to look at.
  if (response.text.starts_with("HTTP/1.1 ") && response.text.size() >= 12) {
    response.status = std::atoi(response.text.substr(9, 3).c_str());
  }
  return response;
}

}  // namespace orbit::server::testing
