// The rank server's game ticket: asked for before a game, it names the seed to play and
// comes back inside the game's record, so the server can tell a game it dealt from one a
// client made up. An old server has no such request: the game then plays on its own seed.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "engine/services/WebClient.h"
#include "engine/services/WebForm.h"
#include "engine/services/WebRequest.h"
#include "vrellib/GameData.h"
#include "vrellib/GameIO.h"
#include "vrellib/Helper.h"
#include "vrellib/ReleaseOnExit.h"

namespace vrel {
namespace {

constexpr engine::WebRequestDef kTicketRequest{.maxBodyBytes = 4096, .followRedirects = false};
constexpr size_t kMaxTicketText = 256;
// Set once a server has dealt this install a ticket: it knows the key from then on.
constexpr const char* kKeySentKey = "rank_key_sent";

}  // namespace

bool Helper::RankServerHasKey() { return GameIO::GetInt(kKeySentKey, 0) == 1; }

engine::Routine Helper::GetTicket(std::string ticket_url, int level, std::function<void(uint32_t, const std::string&)> onTicket) {
  engine::WebClient* web = engine::Services::Current().web;
  if (!web) co_return;
  GameData* data = GameData::GetInstance();
  engine::WebForm form;
  form.Add("id", data->GetUserId()).Add("level", level).Add("key", data->GetInstallKey());
  ReleaseOnExit hold{web->PostForm(ticket_url, form, {}, kTicketRequest)};
  std::shared_ptr<engine::WebRequest> request = hold.request;
  co_await engine::WaitUntil{[request] { return request->IsDone(); }};
  if (request->HasError() || request->Status() != 200) {
    engine::LogWarning("rank: no ticket (" + (request->HasError() ? request->Error() : std::to_string(request->Status())) +
                       "): the next game is unverified");
    co_return;
  }
  const nlohmann::json answer = nlohmann::json::parse(request->Text(), nullptr, false);
  const auto seed = answer.is_object() ? answer.find("seed") : answer.end();
  const auto ticket = answer.is_object() ? answer.find("ticket") : answer.end();
  if (seed == answer.end() || ticket == answer.end() || !seed->is_number_unsigned() || !ticket->is_string() ||
      seed->get<uint64_t>() == 0 || seed->get<uint64_t>() > UINT32_MAX || ticket->get_ref<const std::string&>().empty() ||
      ticket->get_ref<const std::string&>().size() > kMaxTicketText) {
    engine::LogWarning("rank: ticket answer not understood: the next game is unverified");
    co_return;
  }
  if (!RankServerHasKey()) {
    GameIO::SetInt(kKeySentKey, 1);
    GameIO::Save();
  }
  engine::Log("rank: ticket for the next game, seed " + std::to_string(seed->get<uint64_t>()));
  if (onTicket) onTicket(static_cast<uint32_t>(seed->get<uint64_t>()), ticket->get<std::string>());
}

}  // namespace vrel
