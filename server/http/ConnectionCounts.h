#pragma once

// Open connections, in all and per client address; a slot is held by a Ticket and given back
// when the ticket goes.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace orbit::server {

class ConnectionCounts {
 public:
  enum class Refusal { None, Total, PerAddress };

  class Ticket {
   public:
    Ticket() = default;
    Ticket(ConnectionCounts* counts, std::string address, bool counted)
        : counts_(counts), address_(std::move(address)), counted_(counted) {}
    Ticket(Ticket&& other) noexcept { *this = std::move(other); }
    Ticket& operator=(Ticket&& other) noexcept;
    ~Ticket() { Release(); }

   private:
    void Release();
    ConnectionCounts* counts_ = nullptr;
    std::string address_;
    bool counted_ = false;
  };

  ConnectionCounts(std::size_t maxTotal, std::size_t maxPerAddress) : maxTotal_(maxTotal), maxPerAddress_(maxPerAddress) {}

  // A slot for a new connection from `address`; `exempt` addresses (trusted proxies) count
  // only towards the total.
  Refusal Take(const std::string& address, bool exempt, Ticket& ticket);
  std::size_t Total() const;

 private:
  void Give(const std::string& address, bool counted);

  std::size_t maxTotal_;
  std::size_t maxPerAddress_;
  mutable std::mutex mutex_;
  std::size_t total_ = 0;
  std::unordered_map<std::string, std::size_t> perAddress_;
};

}  // namespace orbit::server
