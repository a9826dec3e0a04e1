#pragma once
// A loopback HTTP server that answers each request the way a test scripts it, including
// the ways no real server should (never, 500, megabytes of garbage, a body cut short), and
// keeps every request as it arrived. Raw sockets, one thread per connection.
#include <atomic>
#include <cstddef>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace enginetest {

class ScriptedHttpServer {
 public:
  struct Request {
    std::string method;
    std::string target;  // as on the request line: "/a/b.php??level=1"
    std::string contentType;
    std::string body;
  };
  struct Reply {
    enum class Kind {
      Answer,       // status and body
      Never,        // reads the request and says nothing until the server stops
      Garbage,      // 200 and garbageBytes of random bytes
      CloseMidBody  // announces the body, sends part of it, closes
    };
    Kind kind = Kind::Answer;
    int status = 200;
    std::string body;
    std::size_t garbageBytes = 0;
    // When set, the answer waits for it (Answer only).
    std::optional<std::shared_future<void>> gate;
  };
  using Script = std::function<Reply(const Request&)>;

  explicit ScriptedHttpServer(Script script);
  ~ScriptedHttpServer();
  ScriptedHttpServer(const ScriptedHttpServer&) = delete;
  ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

  int Port() const { return port_; }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::vector<Request> Requests() const;
  std::size_t Count(const std::string& method) const;

 private:
  void AcceptLoop();
  void Serve(int fd);

  Script script_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace enginetest
