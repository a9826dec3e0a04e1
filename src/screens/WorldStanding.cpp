/*
 * Asks the rank server for the player's place among everyone, checks the JSON answer and words it
 * as one line for the screen. AskFor builds the address and hands back a routine for the caller to
 * start; that routine waits for the answer, parses it and passes a valid standing to the callback.
 * On any failure the callback is simply not called. Latest is shared storage that the fetch itself
 * does not fill: the receiver does.
 */
#include "screens/WorldStanding.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "engine/services/WebClient.h"
#include "engine/services/WebRequest.h"
#include "services/RankAddress.h"
#include "vrellib/GameData.h"
#include "vrellib/Helper.h"

namespace orbit {
namespace {

// A standing is 11 short rows; anything longer is no standing.
constexpr engine::WebRequestDef kStandingRequest{.maxBodyBytes = 8192, .followRedirects = false};

// Releases the request on every way out of the routine, early returns included.
struct ReleaseOnExit {
  std::shared_ptr<engine::WebRequest> request;
  ~ReleaseOnExit() {
    if (request) request->Release();
  }
};

// The address is taken by value because the routine outlives the local string in AskFor.
engine::Routine Fetch(std::string url, std::function<void(const WorldStanding&)> onStanding) {
  engine::WebClient* web = engine::Services::Current().web;
  if (!web) co_return;
  ReleaseOnExit hold{web->Get(url, {}, kStandingRequest)};
  std::shared_ptr<engine::WebRequest> request = hold.request;
  co_await engine::WaitUntil{[request] { return request->IsDone(); }};
  // An older server has no such request: its 404 is the usual answer, not worth a warning.
  if (request->HasError() || request->Status() != 200) co_return;
  std::optional<WorldStanding> standing = WorldStanding::Parse(request->Text());
  if (!standing) {
    engine::LogWarning("rank: standing answer is no standing (" + std::to_string(request->Text().size()) + " bytes)");
    co_return;
  }
  if (onStanding) onStanding(*standing);
}

}  // namespace

std::optional<WorldStanding> WorldStanding::Parse(std::string_view text) {
  // With exceptions off, malformed text gives a discarded value, which fails the object test
  // below.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  // Only whole JSON numbers pass: 3.0 or "3" counts as missing.
  auto number = [&](const nlohmann::json& at, const char* key) -> std::optional<std::int64_t> {
    auto it = at.find(key);
    if (it == at.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
  };
  WorldStanding s;
  auto rank = number(json, "rank"), of = number(json, "of"), score = number(json, "score");
  // From here on 1 <= rank <= of holds; rank 5 of 4 is refused.
  if (!rank || !of || !score || *rank < 1 || *of < *rank) return std::nullopt;
  s.rank = *rank;
  s.of = *of;
  s.score = *score;
  auto around = json.find("around");
  if (around != json.end() && around->is_array()) {
    for (const nlohmann::json& row : *around) {
      // A bad row ends the list but keeps the rows before it and the standing itself.
      if (!row.is_object() || s.around.size() >= 11) break;
      auto r = number(row, "rank"), sc = number(row, "score");
      auto id = row.find("id");
      if (!r || !sc || id == row.end() || !id->is_string()) break;
      s.around.push_back(Row{*r, id->get<std::string>(), *sc});
    }
  }
  return s;
}

std::optional<WorldStanding>& WorldStanding::Latest() {
  static std::optional<WorldStanding> latest;
  return latest;
}

// A comma goes wherever a multiple of three digits remains: 1234567 becomes 1,234,567. The sign is
// added last, so it does not upset the count.
std::string WorldStanding::Grouped(std::int64_t n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

// Rank 5 of 200 gives (500 + 199) / 200 = 3, so "top 3 %".
std::string WorldStanding::Line() const {
  // The share of the board at or above the player, rounded up so the leader is in the top 1 %.
  const std::int64_t percent = std::clamp<std::int64_t>((rank * 100 + of - 1) / std::max<std::int64_t>(of, 1), 1, 100);
  const std::string r = Grouped(rank), o = Grouped(of), p = std::to_string(percent);
  return vrel::Helper::Lanugage("世界排名 #" + r + " / " + o + " · 前 " + p + " %",
                                "World #" + r + " of " + o + " · top " + p + " %");
}

// Must cover each fixed character of Line plus the digits and comma of Grouped; change them
// together.
std::string WorldStanding::LineGlyphs() {
  return vrel::Helper::Lanugage("世界排名 # / · 前 %", "World # of · top %") + "0123456789,";
}

std::optional<engine::Routine> WorldStanding::AskFor(std::function<void(const WorldStanding&)> onStanding) {
  std::optional<std::string> url = RankAddress::StandingUrl(vrel::GameData::GetInstance()->GetUserId());
  if (!url) return std::nullopt;
  return Fetch(*url, std::move(onStanding));
}

}  // namespace orbit
