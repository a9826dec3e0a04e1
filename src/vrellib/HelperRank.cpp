// The rank server's requests: a form POST of a score and a GET of the rank list.
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "engine/services/WebClient.h"
#include "engine/services/WebForm.h"
#include "engine/services/WebRequest.h"
#include "vrellib/GameData.h"
#include "vrellib/Helper.h"
#include "vrellib/RankList.h"
#include "vrellib/ReleaseOnExit.h"

namespace vrel {
namespace {

// A redirect would carry the player's id, score and proof to wherever it points. A list
// past its cap is refused anyway, so it is not read on.
constexpr engine::WebRequestDef kUploadRequest{.followRedirects = false};
constexpr engine::WebRequestDef kQueryRequest{.maxBodyBytes = RankList::kMaxTextBytes, .followRedirects = false};

// A null result has already been logged, so the routines just end on it.
engine::WebClient* Web(const std::string& url) {
  engine::WebClient* web = engine::Services::Current().web;
  if (!web) engine::LogError("rank: no web client for " + url);
  return web;
}

// `keyed`: the same form with the install key, sent once if the server answers 403 to the
// form without it. A first ticket request can tie the id to the key on the server before its
// answer has told the game so; only a server that knows keys answers 403.
engine::Routine Upload(std::string url, engine::WebForm form, std::function<void()> callback,
                       std::optional<engine::WebForm> keyed = std::nullopt) {
  engine::WebClient* web = Web(url);
  if (!web) co_return;
  ReleaseOnExit hold{web->PostForm(url, form, {}, kUploadRequest)};
  std::shared_ptr<engine::WebRequest> request = hold.request;
  co_await engine::WaitUntil{[request] { return request->IsDone(); }};
  if (!request->HasError() && request->Status() == 403 && keyed) {
    engine::Log("rank: upload refused without the install key, sent again with it");
    ReleaseOnExit again{web->PostForm(url, *keyed, {}, kUploadRequest)};
    request = again.request;
    co_await engine::WaitUntil{[request] { return request->IsDone(); }};
  }
  if (request->HasError()) {
    engine::LogWarning("rank: upload failed: " + request->Error());
    co_return;
  }
  // Whatever the status: the server's answer is not read.
  if (callback) callback();
}

// The body when the answer holds a rank list; none (and one log line) otherwise.
engine::Routine Query(std::string url, std::function<void(const std::string&)> onList) {
  engine::WebClient* web = Web(url);
  if (!web) co_return;
  ReleaseOnExit hold{web->Get(url, {}, kQueryRequest)};
  std::shared_ptr<engine::WebRequest> request = hold.request;
  co_await engine::WaitUntil{[request] { return request->IsDone(); }};
  if (request->HasError()) {
    engine::LogWarning("rank: query failed: " + request->Error());
    co_return;
  }
  // An error page is no list, even one that happens to be JSON.
  if (request->Status() < 200 || request->Status() > 299) {
    engine::LogWarning("rank: query answered " + std::to_string(request->Status()) + ", no list");
    co_return;
  }
  if (!RankList::IsList(request->Text())) {
    engine::LogWarning("rank: query answer holds no rank list (" + std::to_string(request->Text().size()) + " bytes)");
    co_return;
  }
  const std::string body = request->TakeBody();
  if (onList) onList(body);
}

// Reads the user id at the moment of the call. The callers below build the form before the routine
// exists, so a later change of user does not alter a waiting upload.
engine::WebForm ScoreForm(int level, int score) {
  engine::WebForm form;
  form.Add("id", GameData::GetInstance()->GetUserId()).Add("score", score).Add("level", level);
  return form;
}

}  // namespace

// Appends the first query parameter, so the address must not carry a query already. Level 3 adds
// ?level=3.
std::string Helper::RankQueryUrl(std::string_view get_rank_url, int level) {
  return std::string(get_rank_url) + "?level=" + std::to_string(level);
}

// Sends the caller's fields as they are, in the order of data; no id, score or level is added
// here.
engine::Routine Helper::UpLoadRank(std::string upload_url, RankFields data, std::function<void()> callback) {
  engine::WebForm form;
  for (const auto& [name, value] : data) form.Add(name, value);
  return Upload(std::move(upload_url), std::move(form), std::move(callback));
}

engine::Routine Helper::UpLoadRank(std::string upload_url, int level, int score, std::function<void()> callback) {
  engine::Log(" score:" + std::to_string(score) + " level:" + std::to_string(level));
  return Upload(std::move(upload_url), ScoreForm(level, score), std::move(callback));
}

engine::Routine Helper::UpLoadRank(std::string upload_url, int level, int score, std::string_view proof,
                                   std::function<void()> callback) {
  engine::Log(" score:" + std::to_string(score) + " level:" + std::to_string(level));
  auto formWith = [&](bool key) {
    engine::WebForm form = ScoreForm(level, score);
    if (key) form.Add("key", GameData::GetInstance()->GetInstallKey());
    if (!proof.empty()) form.Add("proof", Base64Url(proof));
    return form;
  };
  if (RankServerHasKey()) return Upload(std::move(upload_url), formWith(true), std::move(callback));
  return Upload(std::move(upload_url), formWith(false), std::move(callback), formWith(true));
}

// URL-safe Base64 without padding: three bytes become four characters, a rest of one byte becomes
// two and a rest of two bytes becomes three. A single byte 0xFF gives 63 and then 48, which is
// "_w".
std::string Helper::Base64Url(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  // Rounds up to whole groups of four, which is enough for the unpadded tail too: 4 bytes reserve
  // 8 characters and use 6.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The cast to uint8_t comes first because char may be signed; a byte above 127 would otherwise
    // spread its sign over the neighbouring bits.
    const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 | static_cast<uint8_t>(bytes[i + 2]);
    for (int shift : {18, 12, 6, 0}) out.push_back(kAlphabet[(v >> shift) & 63]);
  }
  if (const size_t left = bytes.size() - i; left > 0) {
    // The rest sits in the top bits as in a full group, with zeros below, so the same shifts
    // apply.
    uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
    if (left == 2) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    if (left == 2) out.push_back(kAlphabet[(v >> 6) & 63]);
  }
  return out;
}

engine::Routine Helper::UpLoadRank(std::string upload_url, int level, int score, int time,
                                   std::function<void()> callback) {
  (void)time;
  return Upload(std::move(upload_url), ScoreForm(level, score), std::move(callback));
}

engine::Routine Helper::GetRankInfo(std::string get_rank_url, int level,
                                    std::function<void(const std::string&)> callback_) {
  return Query(RankQueryUrl(get_rank_url, level), std::move(callback_));
}

// Stores the body in GameData::rank_info before the callback runs, so the callback can read it
// there. A failed query leaves the earlier value in place and does not call back.
engine::Routine Helper::GetRankInfo(std::string get_rank_url, int level, std::function<void()> callback_) {
  return Query(RankQueryUrl(get_rank_url, level), [callback_ = std::move(callback_)](const std::string& body) {
    GameData::rank_info = body;
    if (callback_) callback_();
  });
}

// The address is used as given, with no level added.
engine::Routine Helper::GetRankInfo(std::string get_rank_url, std::function<void(const std::string&)> callback) {
  return Query(std::move(get_rank_url), std::move(callback));
}

}  // namespace vrel
