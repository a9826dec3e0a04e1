/*
 * Limits open connections with counts kept under one mutex. Take adds a slot and hands it to a
 * Ticket, whose release subtracts it through Give, so this object must outlive its tickets.
 */
#include "ConnectionCounts.h"

namespace orbit::server {

ConnectionCounts::Ticket& ConnectionCounts::Ticket::operator=(Ticket&& other) noexcept {
  if (this != &other) {
    Release();
    counts_ = other.counts_;
    address_ = std::move(other.address_);
    counted_ = other.counted_;
    // Leaves the moved-from ticket empty, or one slot would be given back twice.
    other.counts_ = nullptr;
  }
  return *this;
}

void ConnectionCounts::Ticket::Release() {
  if (counts_) counts_->Give(address_, counted_);
  counts_ = nullptr;
}

ConnectionCounts::Refusal ConnectionCounts::Take(const std::string& address, bool exempt, Ticket& ticket) {
  std::lock_guard lock(mutex_);
  if (total_ >= maxTotal_) return Refusal::Total;
  if (!exempt) {
    std::size_t& count = perAddress_[address];
    if (count >= maxPerAddress_) return Refusal::PerAddress;
    ++count;
  }
  ++total_;
  // The ticket passed in must hold no slot of this object: releasing it here would lock mutex_
  // again.
  ticket = Ticket(this, address, !exempt);
  return Refusal::None;
}

std::size_t ConnectionCounts::Total() const {
  std::lock_guard lock(mutex_);
  return total_;
}

void ConnectionCounts::Give(const std::string& address, bool counted) {
  std::lock_guard lock(mutex_);
  --total_;
  if (!counted) return;
  auto found = perAddress_.find(address);
  // Dropping zero counts keeps closed addresses from piling up in the map.
  if (found != perAddress_.end() && --found->second == 0) perAddress_.erase(found);
}

}  // namespace orbit::server
