/*
 * Answers the requests of a rank service: score uploads, rank lists, a player's standing and
 * upload history, tickets, and files when folders are set. Handle finds the route in routes_ and
 * calls its handler; BodyLimit and Blocks read the same table. Upload stores a plain score itself
 * or hands a proof to Keep, which may queue a replay whose result arrives in OnVerdict. Query and
 * StandingQuery answer from caches where they can, so a change to scores must reach the store
 * first and the caches after it.
 */
#include "RankServer.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "Base64Url.h"
#include "RankInput.h"
#include "ReplayPool.h"
#include "replay/GameRecordCodec.h"

namespace orbit::server {

namespace {

// Compares the start of the type without regard to case and then requires the end, ";" or a space,
// so parameters such as a charset are accepted but a longer type name with the same beginning is
// not.
bool IsFormBody(const HttpRequest& request) {
  std::string_view type = request.Header("Content-Type");
  constexpr std::string_view FORM = "application/x-www-form-urlencoded";
  if (type.size() < FORM.size()) return false;
  for (std::size_t i = 0; i < FORM.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(type[i])) != FORM[i]) return false;
  }
  return type.size() == FORM.size() || type[FORM.size()] == ';' || type[FORM.size()] == ' ';
}

// The form's fields take at most MAX_BODY; a proof may add the largest record the decoder
// takes, in base64url.
constexpr std::string_view PROOF_FIELD = "&proof=";
constexpr std::size_t MAX_UPLOAD_BODY =
    RankLimits::MAX_BODY + PROOF_FIELD.size() + Base64UrlLength(GameRecordCodec::kMaxRecordBytes);

// The length of the body without its proof's value.
std::size_t FieldsLength(std::string_view body) {
  // Leaves out the value of the first proof but still counts its name: "id=1&proof=abcd" has 15
  // characters and gives 11. Whatever follows that value is counted, a second proof included, so
  // it can't get past the limit on fields.
  std::size_t at = body.find(PROOF_FIELD);
  if (at == std::string_view::npos) return body.size();
  std::size_t start = at + PROOF_FIELD.size();
  std::size_t end = body.find('&', start);
  if (end == std::string_view::npos) end = body.size();
  return body.size() - (end - start);
}

// Makes request text fit for one log line: a line feed becomes \x0a and can't start a line of its
// own. The cut at 120 applies to the input, so the result can be up to four times as long, plus
// the dots.
std::string Escaped(const std::string& path) {
  constexpr std::size_t MAX_SHOWN = 120;
  std::string out;
  for (char c : path.substr(0, MAX_SHOWN)) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    } else {
      out.push_back(c);
    }
  }
  if (path.size() > MAX_SHOWN) out += "...";
  return out;
}

}  // namespace

namespace {

// A configured key is used as it is. Otherwise the key is joined from the nonces of new tickets
// until it has at least KEY_BYTES; whole nonces are added, so it may come out longer.
std::string TicketKeyOf(const RankServerSettings& settings) {
  if (!settings.ticketKey.empty()) return settings.ticketKey;
  std::string key;
  while (key.size() < TicketSeal::KEY_BYTES) key += TicketSeal::Fresh("0", 1, 0).nonce;
  return key;
}

}  // namespace

RankServer::RankServer(RankStore& store, RankServerSettings settings)
    : store_(store),
      settings_(std::move(settings)),
      uploadLimit_(settings_.uploadsPerSecond),
      cache_(settings_.cacheTime, LIST_SIZE),
      standingCache_(settings_.cacheTime, 100000),
      statusLimit_(settings_.uploadsPerSecond),
      // A game start asks for one: the same rate as uploads, counted apart.
      ticketLimit_(settings_.uploadsPerSecond),
      tickets_(TicketSeal(TicketKeyOf(settings_)), settings_.tickets) {
  // The settings parameter has been moved from by now, so everything after it must read settings_.
  // Members are initialised in the order the class declares them, so settings_ has to be declared
  // before the limits, caches and tickets that use it.
  if (settings_.staticDir) staticFiles_.emplace(*settings_.staticDir);
  routes_ = {
      {UPLOAD_PATH, false, "POST", &RankServer::Upload, MAX_UPLOAD_BODY, true},
      {QUERY_PATH, false, "GET", &RankServer::Query, 0, false},
      {UPLOADS_PATH, false, "GET", &RankServer::UploadList, 0, true},
      {TICKET_PATH, false, "POST", &RankServer::Ticket, RankLimits::MAX_BODY, true},
      {STANDING_PATH, false, "GET", &RankServer::StandingQuery, 0, true},
  };
  if (staticFiles_) routes_.push_back({StaticFiles::PREFIX, true, "GET", &RankServer::Static, 0, true});
  // Last: the rank paths and the more-games folder are matched before the site's files,
  // which are read from disk (off the event loop, like the more-games files).
  if (settings_.siteDir) {
    siteFiles_.emplace(*settings_.siteDir);
    // This prefix matches any path that starts with a slash. With a site folder set, a GET on the
    // upload path therefore lands here instead of giving 405, and a POST to an unknown path gives
    // 405 instead of 404.
    routes_.push_back({"/", true, "GET", &RankServer::Site, 0, true});
  }
}

RankServer::~RankServer() = default;

// The reason must stay a single line: LogRejected takes it back from the body up to the first line
// feed.
void RankServer::Refuse(HttpResponse& response, int status, const std::string& reason) {
  response.status = status;
  response.SetContent(reason + "\n", "text/plain; charset=utf-8");
}

// Returns the first route that fits both path and method. If just the path fits, it returns the
// last such route and collects the methods in `allowed`, so a caller must compare the route's
// method before using its handler or limit. Null means that no path fits.
const RankServer::Route* RankServer::Find(std::string_view method, std::string_view path, std::string* allowed) const {
  // HEAD is looked up as GET, so routes_ needs no entries for it.
  std::string_view asked = method == "HEAD" ? std::string_view("GET") : method;
  const Route* found = nullptr;
  for (const Route& route : routes_) {
    bool matches = route.prefix ? path.starts_with(route.path) : path == route.path;
    if (!matches) continue;
    if (route.method == asked) return &route;
    found = &route;
    if (allowed) {
      if (!allowed->empty()) *allowed += ", ";
      *allowed += route.method == "GET" ? "GET, HEAD" : std::string(route.method);
    }
  }
  return found;
}

std::size_t RankServer::BodyLimit(std::string_view method, std::string_view path) const {
  const Route* route = Find(method, path, nullptr);
  std::string_view asked = method == "HEAD" ? std::string_view("GET") : method;
  // Any request may carry a small body (read and dropped where the route takes none), so a
  // wrong method or path is answered with its own status.
  return std::max(route && route->method == asked ? route->maxBody : 0, RankLimits::MAX_BODY);
}

// For a wrong method this reports the flag of a route that matches the path, although Handle will
// answer such a request with 405 and run no handler.
bool RankServer::Blocks(std::string_view method, std::string_view path) const {
  const Route* route = Find(method, path, nullptr);
  return route && route->blocks;
}

HttpResponse RankServer::Handle(const HttpRequest& request) {
  HttpResponse response;
  static constexpr std::string_view KNOWN[] = {"GET", "HEAD", "POST", "PUT", "DELETE", "PATCH", "OPTIONS"};
  std::string allowed;
  const Route* route = Find(request.method, request.path, &allowed);
  std::string_view asked = request.method == "HEAD" ? std::string_view("GET") : std::string_view(request.method);
  // Tested before the route, so an unlisted method gets 400 even on a path that doesn't exist.
  if (std::find(std::begin(KNOWN), std::end(KNOWN), request.method) == std::end(KNOWN)) {
    Refuse(response, 400, "bad request");
  } else if (!route) {
    Refuse(response, 404, "not found");
  } else if (route->method != asked) {
    response.SetHeader("Allow", allowed);
    Refuse(response, 405, "method not allowed");
  } else {
    (this->*route->handler)(request, response);
  }
  // Catches refusals by status. An upload that Keep rejects is answered without an error status
  // and writes its own log line there.
  if (response.status >= 400) LogRejected(request, response);
  return response;
}

void RankServer::Upload(const HttpRequest& request, HttpResponse& response) {
  const std::string& body = request.body;
  if (request.target.find('?') != std::string::npos) return Refuse(response, 400, "query string on an upload");
  if (!IsFormBody(request)) return Refuse(response, 415, "body is not a form");
  // The route's limit leaves room for a proof, so a large body gets this far. The fields alone are
  // held to MAX_BODY here, which also stops a large body that has no proof.
  if (FieldsLength(body) > RankLimits::MAX_BODY) return Refuse(response, 413, "body too large");
  // Stands after the cheap checks and before parsing: a wrong content type costs the address
  // nothing, a malformed form does count.
  if (!uploadLimit_.Allow(request.remoteAddress)) return Refuse(response, 429, "too many uploads");
  std::string proof, key;
  bool hasProof = false;
  auto parsed = ParseUpload(body, &proof, &hasProof, &key);
  if (!parsed.value) return Refuse(response, 400, parsed.error);
  try {
    // Refused before anything is kept: nobody posts as a player who holds a key without it.
    if (!hasProof || !settings_.replayProofs) {
      // The plain upload: its key check and the score go to the store as one step.
      std::optional<bool> changed = store_.SubmitWithKey(*parsed.value, KeyHash(key));
      if (!changed) return Refuse(response, 403, "wrong key for this id");
      // The result has three states: no value for a wrong key, false when the store changed
      // nothing, true when it did. Under verifiedOnly the lists are read without unverified
      // scores, so a plain upload can't make a cached answer stale.
      if (*changed && !settings_.verifiedOnly) Changed(*parsed.value);
      response.SetContent("ok\n", "text/plain; charset=utf-8");
      return;
    }
    // Must come before Keep, which writes even rejected uploads to the store under this id.
    if (!KeyHolds(parsed.value->id, key)) return Refuse(response, 403, "wrong key for this id");
    Keep(*parsed.value, proof, request.remoteAddress, response);
  } catch (const StoreError& error) {
    return StoreUnavailable(error, response);
  }
}

// No key maps to an empty string and not to the hash of an empty text, so the store can tell a
// player without a key from one with a key.
std::string RankServer::KeyHash(const std::string& key) { return key.empty() ? std::string() : TicketSeal::KeyHash(key); }

bool RankServer::KeyHolds(const std::string& id, const std::string& key) { return store_.ClaimKey(id, KeyHash(key)); }

void RankServer::Ticket(const HttpRequest& request, HttpResponse& response) {
  if (request.target.find('?') != std::string::npos) return Refuse(response, 400, "query string on a ticket request");
  if (!IsFormBody(request)) return Refuse(response, 415, "body is not a form");
  if (!ticketLimit_.Allow(request.remoteAddress)) return Refuse(response, 429, "too many ticket requests");
  auto parsed = ParseTicketRequest(request.body);
  if (!parsed.value) return Refuse(response, 400, parsed.error);
  try {
    // The key is checked before a ticket is issued, so a wrong key never gets one for this id.
    if (!KeyHolds(parsed.value->id, parsed.value->key)) return Refuse(response, 403, "wrong key for this id");
  } catch (const StoreError& error) {
    return StoreUnavailable(error, response);
  }
  TicketPolicy::Issued issued = tickets_.Issue(parsed.value->id, parsed.value->level);
  nlohmann::json answer = {
      {"ticket", issued.text}, {"seed", issued.ticket.seed}, {"expires", tickets_.ExpiryOf(issued.ticket)}};
  // A ticket is good for one upload, so a cache must not hand the same answer out twice.
  response.SetHeader("Cache-Control", "no-store");
  response.SetContent(answer.dump(), "application/json");
}

// Takes an upload with a proof from text to a stored result. Checks run from cheap to costly:
// decoding the text, RefusalBeforeReplay, decoding the record, the ticket, and then the player's
// best score. A StoreError from any step passes through to the catch in Upload.
void RankServer::Keep(const Submission& submission, const std::string& proofText, const std::string& address,
                      HttpResponse& response) {
  std::optional<std::string> record = DecodeBase64Url(proofText);
  if (!record || record->empty()) return Refuse(response, 400, "bad proof");
  // The body limit doesn't settle this: it reserves MAX_BODY for the fields, and short fields
  // leave that room to a longer proof.
  if (record->size() > GameRecordCodec::kMaxRecordBytes) return Refuse(response, 413, "proof too large");
  // A rejection is recorded in the store and answered with its upload number, so the player can
  // find it in the upload list. Refuse, by contrast, leaves no record of the upload.
  auto reject = [&](const std::string& why) {
    std::int64_t upload = store_.SubmitRejected(submission, why);
    LogLine("upload " + std::to_string(upload) + " of " + submission.id + " rejected: " + Escaped(why));
    response.SetContent("rejected " + std::to_string(upload) + ": " + why + "\n", "text/plain; charset=utf-8");
  };
  if (std::string why = RefusalBeforeReplay(submission, *record); !why.empty()) return reject(why);
  // Decoded here as well as in the worker: a record out of proportion to a game costs this
  // one pass, never a worker's time, and the ticket is read before anything waits.
  GameRecordCodec::Decoded decoded = GameRecordCodec::Decode(*record);
  if (!decoded.record) return reject(decoded.error);
  TicketPolicy::Checked checked = tickets_.Check(submission, *decoded.record);
  if (!checked.ticket) {
    // A missing ticket is told apart from a bad one: the bad one is rejected, the missing one
    // still counts as an unverified score.
    if (checked.reason != TicketPolicy::NO_TICKET) return reject(checked.reason);
    // A game on the client's own seed: kept like an upload without a proof.
    if (store_.Submit(submission) && !settings_.verifiedOnly) Changed(submission);
    response.SetContent("unverified: no ticket\n", "text/plain; charset=utf-8");
    return;
  }
  // One upload per ticket, whatever comes of it; the store says so for every front-end. The
  // ticket is spent only with the upload it carries: one refused for want of room may try again.
  const std::string& nonce = checked.ticket->nonce;
  const std::int64_t expires = tickets_.ExpiryOf(*checked.ticket);
  // What changes nothing anyone sees is not replayed.
  if (std::optional<std::int64_t> best = store_.VerifiedBest(submission.id, submission.level);
      best && submission.score <= *best) {
    // A score equal to the verified best ends here too. The ticket is spent first, so a used one
    // is rejected and not answered as "not needed".
    if (!store_.UseTicket(nonce, expires)) return reject(TicketPolicy::USED);
    std::int64_t upload = store_.SubmitNotNeeded(submission);
    response.SetContent("not needed " + std::to_string(upload) + "\n", "text/plain; charset=utf-8");
    return;
  }
  // Carries "ticket already used" out of the callback given to Admit, whose return value has to be
  // a job.
  struct TicketSpent {};
  std::int64_t upload = 0;
  auto keep = [&] {
    std::optional<std::int64_t> kept = store_.SubmitTicketed(submission, *record, nonce, expires, address);
    if (!kept) throw TicketSpent{};
    upload = *kept;
  };
  try {
    if (pool_) {
      auto admitted = pool_->Admit(address, submission.id, record->size(), [&] {
        // Has to run before the job is built: it sets the upload number the job carries and reads
        // the record, which the next line moves away.
        keep();
        return ReplayJob{upload, submission, std::move(*record), address};
      });
      if (admitted == ReplayPool::Admission::Full) return Refuse(response, 503, RankStore::QUEUE_FULL);
      if (admitted == ReplayPool::Admission::AddressFull)
        return Refuse(response, 503, RankStore::ADDRESS_FULL);
    } else {
      keep();
    }
  } catch (const TicketSpent&) {
    // keep threw before the record was moved or a job was made, so what is left to do is record
    // the rejection.
    return reject(TicketPolicy::USED);
  }
  // A pending score shows in the default list at once, so the caches must hear of it now. Under
  // verifiedOnly nothing visible changes until OnVerdict.
  if (!settings_.verifiedOnly) Changed(submission);
  response.SetContent("pending " + std::to_string(upload) + "\n", "text/plain; charset=utf-8");
}

// Takes the result of a replay; an empty reason means the score was verified.
void RankServer::OnVerdict(const ReplayJob& job, const std::string& reason, const ReplayOutcome& outcome) {
  try {
    // Stored before the caches are told. In the other order a query in between could read the old
    // list and cache it again.
    store_.Resolve(job.upload, reason.empty(), reason);
  } catch (const StoreError& error) {
    // Still pending in the store: the next start replays it again.
    LogLine("upload " + std::to_string(job.upload) + ": verdict not stored: " + error.what());
    return;
  }
  // Either way a list may change: a verified score enters the verified list, a rejected one
  // leaves the default list.
  cache_.OnStored(job.submission.level, RankLimits::MAX_SCORE + 1);
  // The score passed to the list cache is 1000001, one above what an upload can hold, so it
  // outranks any entry in a cached list. The standings go for the whole level, since a verdict can
  // move other players' ranks as well.
  standingCache_.DropLevel(job.submission.level);
  if (!reason.empty()) {
    LogLine("upload " + std::to_string(job.upload) + " of " + job.submission.id + " rejected after " +
            std::to_string(static_cast<long long>(outcome.milliseconds)) + " ms (worker peak RSS " +
            std::to_string(outcome.peakRssKb / 1024) + " MB): " + Escaped(reason));
  }
}

void RankServer::UploadList(const HttpRequest& request, HttpResponse& response) {
  std::string id(request.Param("id"));
  if (!IsPlayerId(id)) return Refuse(response, 400, "bad id");
  // Comes after the id check, so a malformed id doesn't use up the address's allowance.
  if (!statusLimit_.Allow(request.remoteAddress)) return Refuse(response, 429, "too many requests");
  std::vector<UploadRecord> records;
  try {
    records = store_.Uploads(id);
  } catch (const StoreError& error) {
    return StoreUnavailable(error, response);
  }
  // Starts as an array, so a player without uploads gets "[]" and not null or a 404.
  nlohmann::json list = nlohmann::json::array();
  for (const UploadRecord& r : records) {
    list.push_back({{"upload", r.upload},
                    {"level", r.submission.level},
                    {"score", r.submission.score},
                    {"status", StatusName(r.status)},
                    {"reason", r.reason}});
  }
  response.SetHeader("Cache-Control", "no-store");
  response.SetContent(list.dump(), "application/json");
}

void RankServer::StoreUnavailable(const StoreError& error, HttpResponse& response) {
  // The store's own words (addresses, script errors) are for the log only.
  LogLine(std::string("store: ") + error.what());
  // Handle logs this refusal as well, so a store failure leaves two lines: the store's own words
  // and the reason the client saw.
  Refuse(response, 503, error.reason());
}

void RankServer::LogLine(const std::string& text) {
  // Shared with LogRejected. Each line is written in one call under the lock, so lines from
  // different threads don't mix.
  std::lock_guard lock(logMutex_);
  std::fputs((text + "\n").c_str(), stderr);
}

void RankServer::Query(const HttpRequest& request, HttpResponse& response) {
  auto level = ParseQueryLevel(request.target);
  if (!level.value) return Refuse(response, 400, level.error);
  auto found = cache_.Find(*level.value);
  std::shared_ptr<const std::string> text = found.text;
  if (!text) {
    std::vector<RankEntry> entries;
    try {
      entries = store_.TopOf(*level.value, LIST_SIZE, settings_.verifiedOnly ? ListKind::VerifiedOnly : ListKind::Default);
    } catch (const StoreError& error) {
      return StoreUnavailable(error, response);
    }
    nlohmann::json list = nlohmann::json::array();
    for (const RankEntry& entry : entries) list.push_back({{"id", entry.id}, {"score", entry.score}});
    text = std::make_shared<const std::string>(list.dump());
    // Passes back the generation that Find gave before the store was read. Fetching a new one here
    // would hide a change made during the read. The last entry's score is given as the lowest on
    // the list, which relies on TopOf returning the best first; an empty list has no last entry,
    // so 0 is used.
    cache_.Store(*level.value, found.generation, text, entries.size(), entries.empty() ? 0 : entries.back().score);
  }
  response.SetHeader("Cache-Control", "no-store");
  response.SetContent(*text, "application/json");
}

// To be called after the store has taken the score, so that an answer built after this call
// already includes it.
void RankServer::Changed(const Submission& submission) {
  cache_.OnStored(submission.level, submission.score);
  standingCache_.OnStored(submission.level, submission.id);
}

void RankServer::StandingQuery(const HttpRequest& request, HttpResponse& response) {
  std::optional<std::int64_t> level = ParseDecimal(request.Param("level"), RankLimits::MIN_LEVEL, RankLimits::MAX_LEVEL);
  if (!level) return Refuse(response, 400, "bad level");
  std::string id(request.Param("id"));
  if (!IsPlayerId(id)) return Refuse(response, 400, "bad id");
  // The key is level and id together, because the answer holds the rank and neighbours of one
  // player.
  std::shared_ptr<const std::string> text = standingCache_.Find(static_cast<int>(*level), id);
  if (!text) {
    std::optional<Standing> standing;
    try {
      standing = store_.StandingOf(id, static_cast<int>(*level), STANDING_REACH,
                                   settings_.verifiedOnly ? ListKind::VerifiedOnly : ListKind::Default);
    } catch (const StoreError& error) {
      return StoreUnavailable(error, response);
    }
    // This answer isn't cached: asking again for a player who isn't on the board goes to the store
    // again.
    if (!standing) return Refuse(response, 404, "not on the board");
    nlohmann::json around = nlohmann::json::array();
    for (std::size_t i = 0; i < standing->around.size(); ++i) {
      const RankEntry& entry = standing->around[i];
      // Ranks are counted up from the first entry shown: with firstRank 4, the third entry has
      // rank 4 + 2 = 6.
      around.push_back({{"rank", standing->firstRank + static_cast<std::int64_t>(i)}, {"id", entry.id}, {"score", entry.score}});
    }
    nlohmann::json answer = {{"rank", standing->rank}, {"of", standing->of}, {"score", standing->score}, {"around", around}};
    text = std::make_shared<const std::string>(answer.dump());
    standingCache_.Store(static_cast<int>(*level), id, text);
  }
  response.SetHeader("Cache-Control", "no-store");
  response.SetContent(*text, "application/json");
}

void RankServer::Site(const HttpRequest& request, HttpResponse& response) {
  std::string error;
  // siteFiles_ holds a value here because the route to this handler is added just after it is set.
  // Answer fills the response itself; on false its error becomes the reason for the 404.
  if (!siteFiles_->Answer(request, response, error)) Refuse(response, 404, error);
}

void RankServer::Static(const HttpRequest& request, HttpResponse& response) {
  std::string error;
  // Reached through a route that exists only when staticFiles_ was set, so it needs no check of
  // its own.
  auto file = staticFiles_->Read(request.path, error);
  if (!file) return Refuse(response, 404, error);
  response.SetContent(std::move(file->content), std::move(file->type));
}

void RankServer::LogRejected(const HttpRequest& request, const HttpResponse& response) {
  // The first line of the body is the reason Refuse wrote. Method, target and reason can all carry
  // the client's bytes, so they go through Escaped before they reach the log.
  std::string reason = response.body.substr(0, response.body.find('\n'));
  std::string line = "rejected " + std::to_string(response.status) + " " + Escaped(request.method) + " " +
                     Escaped(request.target) + " from " + request.remoteAddress + ": " + Escaped(reason) + "\n";
  std::lock_guard lock(logMutex_);
  std::fputs(line.c_str(), stderr);
}

}  // namespace orbit::server
