#pragma once
// Which tickets the server hands out and which it takes back: a ticket is good for one
// verified upload of its own player, level and seed, for a game that began after it was
// issued and ended before it expired.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "RankStore.h"
#include "TicketSeal.h"
#include "replay/GameRecord.h"

namespace orbit::server {

struct TicketSettings {
  std::chrono::seconds life{6 * 3600};
  // How far the game's clock may run ahead of the server's between ticket and upload.
  std::chrono::seconds slack{120};
  // Tests only: every ticket gets this seed, so a game recorded once fits every ticket.
  std::optional<std::uint32_t> fixedSeed;
  // Unix seconds; the system clock when unset.
  std::function<std::int64_t()> clock;
};

class TicketPolicy {
 public:
  static constexpr const char* NO_TICKET = "no ticket";
  static constexpr const char* OTHER_PLAYER = "ticket belongs to another player";
  static constexpr const char* USED = "ticket used";
  static constexpr const char* EXPIRED = "ticket expired";
  static constexpr const char* OTHER_SEED = "seed is not the ticket's";

  TicketPolicy(TicketSeal seal, TicketSettings settings);

  struct Issued {
    GameTicket ticket;
    std::string text;
  };
  Issued Issue(const std::string& id, int level) const;

  struct Checked {
    std::optional<GameTicket> ticket;  // set when the record's ticket holds
    std::string reason;                // why not
  };
  // Everything but "used", which is the store's to say.
  Checked Check(const Submission& submission, const GameRecord& record) const;

  std::int64_t Now() const;
  std::int64_t ExpiryOf(const GameTicket& ticket) const { return ticket.issued + settings_.life.count(); }

 private:
  TicketSeal seal_;
  TicketSettings settings_;
};

}  // namespace orbit::server
