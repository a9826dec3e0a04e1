#pragma once

// A client socket to 127.0.0.1 from a chosen loopback source address, for requests sent in
// pieces, held open or pipelined, which no client library would do.
#include <chrono>
#include <string>
#include <vector>

namespace orbit::server::testing {

class RawConnection {
 public:
  // Connected when Open(); `source` is any 127.x.y.z.
  RawConnection(int port, const std::string& source = "127.0.0.1");
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Open() const { return fd_ >= 0; }
  // False once the server has closed or reset the connection.
  bool Send(const std::string& bytes);
  // What arrives within `wait` (stops early at the server's close); Closed() tells which.
  std::string Read(std::chrono::milliseconds wait);
  // Reads until `count` whole answers (by Content-Length) are in, the close, or `wait`.
  std::string ReadAnswers(int count, std::chrono::milliseconds wait);
  // Waits for the server to close; false when it is still open after `wait`.
  bool ClosedWithin(std::chrono::milliseconds wait);
  bool Closed() const { return closed_; }

 private:
  int fd_ = -1;
  bool closed_ = false;
};

// The status codes of the HTTP answers in `text`, in order.
std::vector<int> Statuses(const std::string& text);

// The resident memory of a process, in KiB (0 when it cannot be read).
long ResidentKb(int pid);

}  // namespace orbit::server::testing
