/*
 * Issues sealed tickets and judges the one a record brings back. Issue fills in a fresh ticket and
 * seals it; Check opens the seal, then compares player, level, seed and times, stopping at the
 * first that fails. No list of seen tickets is kept here, so a pass does not show a first use.
 */
#include "TicketPolicy.h"

namespace orbit::server {

TicketPolicy::TicketPolicy(TicketSeal seal, TicketSettings settings)
    : seal_(std::move(seal)), settings_(std::move(settings)) {}

std::int64_t TicketPolicy::Now() const {
  if (settings_.clock) return settings_.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

TicketPolicy::Issued TicketPolicy::Issue(const std::string& id, int level) const {
  GameTicket ticket = TicketSeal::Fresh(id, level, Now());
  // Set before sealing, since Check compares the sealed seed with the record's.
  if (settings_.fixedSeed) ticket.seed = *settings_.fixedSeed;
  std::string text = seal_.Seal(ticket);
  return {std::move(ticket), std::move(text)};
}

TicketPolicy::Checked TicketPolicy::Check(const Submission& submission, const GameRecord& record) const {
  if (record.ticket.empty()) return {std::nullopt, NO_TICKET};
  std::optional<GameTicket> ticket = seal_.Open(record.ticket);
  if (!ticket) return {std::nullopt, "ticket not issued by this server"};
  if (ticket->id != submission.id) return {std::nullopt, OTHER_PLAYER};
  if (ticket->level != submission.level) return {std::nullopt, "ticket is for another level"};
  if (ticket->seed != record.seed) return {std::nullopt, OTHER_SEED};
  const std::int64_t now = Now();
  if (now > ExpiryOf(*ticket)) return {std::nullopt, EXPIRED};
  // The game began its recorded length ago at the latest: a ticket from after that was not
  // the one it was played on.
  const auto played = static_cast<std::int64_t>(record.WallSeconds());
  // With now 10000, 600 seconds played and 120 of slack, a ticket issued at 9520 passes and one at
  // 9521 fails.
  if (ticket->issued > now - played + settings_.slack.count()) return {std::nullopt, "ticket issued after the game began"};
  return {std::move(ticket), {}};
}

}  // namespace orbit::server
