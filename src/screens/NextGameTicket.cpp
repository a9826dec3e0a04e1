/*
 * Wraps the rank server's ticket address in a request whose answer, a seed and its text, goes to
 * GameStart::UseTicketOnce; no address, no request.
 */
#include "screens/NextGameTicket.h"

#include "play/GameStart.h"
#include "services/RankAddress.h"
#include "vrellib/Helper.h"

namespace orbit {

std::optional<engine::Routine> NextGameTicket::Ask() {
  std::optional<std::string> url = RankAddress::TicketUrl();
  if (!url) return std::nullopt;
  return vrel::Helper::GetTicket(*url, RankAddress::kLevel,
                                 [](uint32_t seed, const std::string& text) { GameStart::UseTicketOnce(seed, text); });
}

}  // namespace orbit
