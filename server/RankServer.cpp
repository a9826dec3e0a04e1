/*
 * Answers the rank service's HTTP requests: score uploads, top lists and a player's uploads as
 * JSON, and static files when a folder is set. An upload passes its checks, is parsed and goes to
 * Keep, which stores it plain, rejected before a replay, or pending until OnVerdict settles it.
 * Queries try the cache before the store, and both Keep and OnVerdict tell the cache when a list
 * may have changed. Handlers run on pool threads and share the store, limiter, cache and log. Bind
 * has to succeed before Run, which serves on the socket it opened.
 */
#include "RankServer.h"

#include <httplib.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "Base64Url.h"
#include "RankInput.h"
#include "ReplayPool.h"
#include "replay/GameRecordCodec.h"

namespace orbit::server {

namespace {

// The first line of the body doubles as the log text, which LogRejected cuts at this newline. A
// body that is not empty also keeps the error handler from putting its own text in.
void Refuse(httplib::Response& response, int status, const std::string& reason) {
  response.status = status;
  response.set_content(reason + "\n", "text/plain; charset=utf-8");
}

void MethodNotAllowed(httplib::Response& response, const char* allowed) {
  response.set_header("Allow", allowed);
  Refuse(response, 405, "method not allowed");
}

// A parameter may follow the type, as in "application/x-www-form-urlencoded; charset=utf-8", but a
// longer word that merely starts the same is refused. Only the header is folded to lower case, so
// FORM has to stay lower case.
bool IsFormBody(const httplib::Request& request) {
  std::string type = request.get_header_value("Content-Type");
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
  // For "id=a&proof=QUJD" (15 bytes) the value takes 4, so 11 count. Only the first proof is taken
  // off: a second one counts in full, as does a proof at the very start, which has no '&' before
  // it.
  std::size_t at = body.find(PROOF_FIELD);
  if (at == std::string_view::npos) return body.size();
  std::size_t start = at + PROOF_FIELD.size();
  std::size_t end = body.find('&', start);
  if (end == std::string_view::npos) end = body.size();
  return body.size() - (end - start);
}

// Keeps client text on one log line: a newline becomes \x0a, and what follows the first 120 bytes
// is cut to "...".
std::string Escaped(const std::string& path) {
  constexpr std::size_t MAX_SHOWN = 120;
  std::string out;
  for (char c : path.substr(0, MAX_SHOWN)) {
    // Where char is signed, a byte such as 0xc3 would be negative and print as ffffffc3, too long
    // for the buffer.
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

// The limiter and the cache read settings_, not the parameter, which has been moved from by then.
// That relies on settings_ being declared before them in the class.
RankServer::RankServer(RankStore& store, RankServerSettings settings)
    : store_(store),
      settings_(std::move(settings)),
      uploadLimit_(settings_.uploadsPerSecond),
      cache_(settings_.cacheTime, LIST_SIZE),
      http_(std::make_unique<httplib::Server>()) {
  if (settings_.staticDir) staticFiles_.emplace(*settings_.staticDir);

  // A pool of no threads would accept connections and never answer them, so zero and negative
  // settings become one.
  int threads = std::max(1, settings_.threads);
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  http_->set_payload_max_length(MAX_UPLOAD_BODY);
  // Headers and body go out in separate writes: without this Nagle holds the body for an ACK.
  http_->set_tcp_nodelay(true);
  // The library holds a pool thread for as long as a connection is open, so these timeouts bound
  // how long a silent client can occupy one.
  http_->set_keep_alive_max_count(10000);
  http_->set_keep_alive_timeout(5);
  http_->set_read_timeout(5, 0);
  http_->set_write_timeout(5, 0);

  // The library matches these as regular expressions, hence the escaped dots. They repeat
  // UPLOAD_PATH and QUERY_PATH, so a changed path has to be changed in both places.
  const std::string upload = R"(/Rank/Slate042/slate042\.php)";
  const std::string query = R"(/Rank/Slate042/get_rank_slate042\.php)";
  // Read by the handler: the library's own reading caps a form body far below a proof.
  http_->Post(upload, [this](const httplib::Request& rq, httplib::Response& rs, const httplib::ContentReader& reader) {
    // Refused on its stated length, unread: a flood of bytes costs nothing but the connection.
    if (rq.get_header_value<uint64_t>("Content-Length") > MAX_UPLOAD_BODY) {
      // The unread body would otherwise be taken for the next request on a connection kept open.
      rs.set_header("Connection", "close");
      return Refuse(rs, 413, "body too large");
    }
    std::string body;
    bool tooLarge = false;
    // A chunked body states no length, so the bytes are counted again as they arrive; returning
    // false stops the reading.
    reader([&](const char* data, std::size_t size) {
      if (body.size() + size > MAX_UPLOAD_BODY) {
        tooLarge = true;
        return false;
      }
      body.append(data, size);
      return true;
    });
    if (tooLarge) return Refuse(rs, 413, "body too large");
    Upload(rq, body, rs);
  });
  http_->Get(query, [this](const httplib::Request& rq, httplib::Response& rs) { Query(rq, rs); });
  http_->Get(R"(/Rank/Slate042/uploads)",
             [this](const httplib::Request& rq, httplib::Response& rs) { UploadList(rq, rs); });
  httplib::Server::Handler onlyPost = [](const httplib::Request&, httplib::Response& rs) {
    MethodNotAllowed(rs, "POST");
  };
  // The library sends HEAD requests through the GET handlers, so both methods are named as
  // allowed.
  httplib::Server::Handler onlyGet = [](const httplib::Request&, httplib::Response& rs) {
    MethodNotAllowed(rs, "GET, HEAD");
  };
  http_->Get(upload, onlyPost);
  http_->Post(query, onlyGet);
  // Without these routes the library would treat a known path with a wrong method as not found,
  // instead of a 405 that names the right one.
  for (const auto& [path, handler] : {std::pair{upload, onlyPost}, std::pair{query, onlyGet}}) {
    http_->Put(path, handler);
    http_->Patch(path, handler);
    http_->Delete(path, handler);
    http_->Options(path, handler);
  }
  if (staticFiles_) {
    http_->Get(R"(/moregame/.*)", [this](const httplib::Request& rq, httplib::Response& rs) { Static(rq, rs); });
  }

  http_->set_error_handler([](const httplib::Request&, httplib::Response& response) {
    // Refuse has already written a reason for the handlers' own refusals; this fills in for errors
    // the library raises itself, such as an unknown path.
    if (response.body.empty()) {
      int status = response.status;
      Refuse(response, status, status == 404 ? "not found" : status == 413 ? "body too large" : "bad request");
    }
  });
  // An upload rejected before its replay is answered with status 200 and so passes by here; Keep
  // logs it through LogLine.
  http_->set_logger([this](const httplib::Request& rq, const httplib::Response& rs) {
    if (rs.status >= 400) LogRejected(rq, rs);
  });
}

// Defined here because the header only declares httplib::Server, and unique_ptr needs the full
// type to delete it.
RankServer::~RankServer() = default;

int RankServer::Bind(const std::string& host, int port) {
  if (port == 0) return http_->bind_to_any_port(host.c_str());
  return http_->bind_to_port(host.c_str(), port) ? port : -1;
}

bool RankServer::Run() { return http_->listen_after_bind(); }

// Run blocks its thread, so this is called from another one.
void RankServer::Stop() { http_->stop(); }

void RankServer::Upload(const httplib::Request& request, const std::string& body, httplib::Response& response) {
  if (request.target.find('?') != std::string::npos) return Refuse(response, 400, "query string on an upload");
  if (!IsFormBody(request)) return Refuse(response, 415, "body is not a form");
  // The limit on the whole body leaves room for a proof, so the other fields are held to their own
  // smaller limit here.
  if (FieldsLength(body) > RankLimits::MAX_BODY) return Refuse(response, 413, "body too large");
  // Placed after the cheap checks, so a request refused above uses up none of the address's
  // allowance, while one that fails to parse does.
  if (!uploadLimit_.Allow(request.remote_addr)) return Refuse(response, 429, "too many uploads");
  std::string proof;
  bool hasProof = false;
  auto parsed = ParseUpload(body, &proof, &hasProof);
  if (!parsed.value) return Refuse(response, 400, parsed.error);
  try {
    // A null proof tells Keep to store the score as it is, whether none was sent or replays are
    // switched off.
    Keep(*parsed.value, hasProof && settings_.replayProofs ? &proof : nullptr, response);
  } catch (const StoreError& error) {
    return Refuse(response, 503, error.what());
  }
}

void RankServer::Keep(const Submission& submission, const std::string* proofText, httplib::Response& response) {
  if (!proofText) {
    // The cache need not hear of a score that did not beat the player's stored best, nor of an
    // unverified one when only verified scores are listed.
    if (store_.Submit(submission) && !settings_.verifiedOnly) cache_.OnStored(submission.level, submission.score);
    response.set_content("ok\n", "text/plain; charset=utf-8");
    return;
  }
  std::optional<std::string> record = DecodeBase64Url(*proofText);
  if (!record || record->empty()) return Refuse(response, 400, "bad proof");
  if (record->size() > GameRecordCodec::kMaxRecordBytes) return Refuse(response, 413, "proof too large");
  // The refusal is stored under a number of its own, so the player finds the reason again in the
  // list of uploads.
  if (std::string why = RefusalBeforeReplay(submission, *record); !why.empty()) {
    std::int64_t upload = store_.SubmitRejected(submission, why);
    LogLine("upload " + std::to_string(upload) + " of " + submission.id + " rejected: " + why);
    response.set_content("rejected " + std::to_string(upload) + ": " + why + "\n", "text/plain; charset=utf-8");
    return;
  }
  // Asked before anything is stored, so an upload turned away here leaves no pending record
  // behind.
  if (pool_ && !pool_->HasRoom(record->size())) return Refuse(response, 503, "too many replays waiting");
  // The store comes first because the job needs the number it gives out. Without a local pool, the
  // store has queued the job itself in this call.
  std::int64_t upload = store_.SubmitPending(submission, *record);
  if (!settings_.verifiedOnly) cache_.OnStored(submission.level, submission.score);
  if (pool_) pool_->Add(ReplayJob{upload, submission, std::move(*record)});
  response.set_content("pending " + std::to_string(upload) + "\n", "text/plain; charset=utf-8");
}

void RankServer::OnVerdict(const ReplayJob& job, const std::string& reason, const ReplayOutcome& outcome) {
  try {
    store_.Resolve(job.upload, reason.empty(), reason);
  } catch (const StoreError& error) {
    // Still pending in the store: the next start replays it again.
    LogLine("upload " + std::to_string(job.upload) + ": verdict not stored: " + error.what());
    return;
  }
  // Either way a list may change: a verified score enters the verified list, a rejected one
  // leaves the default list.
  cache_.OnStored(job.submission.level, RankLimits::MAX_SCORE + 1);
  if (!reason.empty()) {
    LogLine("upload " + std::to_string(job.upload) + " of " + job.submission.id + " rejected after " +
            std::to_string(static_cast<long long>(outcome.milliseconds)) + " ms (worker peak RSS " +
            std::to_string(outcome.peakRssKb / 1024) + " MB): " + Escaped(reason));
  }
}

void RankServer::UploadList(const httplib::Request& request, httplib::Response& response) {
  std::string id = request.get_param_value("id");
  // The id becomes part of a store key, so it is checked before any lookup.
  if (!IsPlayerId(id)) return Refuse(response, 400, "bad id");
  std::vector<UploadRecord> records;
  try {
    records = store_.Uploads(id);
  } catch (const StoreError& error) {
    return Refuse(response, 503, error.what());
  }
  // Made an array at once, because a default json value would be written as "null" for a player
  // without uploads.
  nlohmann::json list = nlohmann::json::array();
  for (const UploadRecord& r : records) {
    list.push_back({{"upload", r.upload},
                    {"level", r.submission.level},
                    {"score", r.submission.score},
                    {"status", StatusName(r.status)},
                    {"reason", r.reason}});
  }
  response.set_header("Cache-Control", "no-store");
  response.set_content(list.dump(), "application/json");
}

void RankServer::LogLine(const std::string& text) {
  std::lock_guard lock(logMutex_);
  std::fputs((text + "\n").c_str(), stderr);
}

void RankServer::Query(const httplib::Request& request, httplib::Response& response) {
  auto level = ParseQueryLevel(request.target);
  if (!level.value) return Refuse(response, 400, level.error);
  // The generation is read before the store and handed back with the finished list, which gives
  // the cache the means to notice a change made in between.
  auto found = cache_.Find(*level.value);
  // The shared pointer keeps the text alive while it is sent, even if the cache replaces its entry
  // meanwhile.
  std::shared_ptr<const std::string> text = found.text;
  if (!text) {
    std::vector<RankEntry> entries;
    try {
      entries = store_.TopOf(*level.value, LIST_SIZE, settings_.verifiedOnly ? ListKind::VerifiedOnly : ListKind::Default);
    } catch (const StoreError& error) {
      return Refuse(response, 503, error.what());
    }
    nlohmann::json list = nlohmann::json::array();
    for (const RankEntry& entry : entries) list.push_back({{"id", entry.id}, {"score", entry.score}});
    text = std::make_shared<const std::string>(list.dump());
    // The count and last score describe what a new score has to beat; an empty list passes 0,
    // since back() needs an entry.
    cache_.Store(*level.value, found.generation, text, entries.size(), entries.empty() ? 0 : entries.back().score);
  }
  response.set_header("Cache-Control", "no-store");
  response.set_content(*text, "application/json");
}

void RankServer::Static(const httplib::Request& request, httplib::Response& response) {
  std::string error;
  auto file = staticFiles_->Read(request.path, error);
  if (!file) return Refuse(response, 404, error);
  response.set_content(std::move(file->content), file->type.c_str());
}

void RankServer::LogRejected(const httplib::Request& request, const httplib::Response& response) {
  // Without a newline find returns npos, and substr then takes the whole body.
  std::string reason = response.body.substr(0, response.body.find('\n'));
  std::string line = "rejected " + std::to_string(response.status) + " " + Escaped(request.method) + " " +
                     Escaped(request.target) + " from " + request.remote_addr + ": " + Escaped(reason) + "\n";
  std::lock_guard lock(logMutex_);
  std::fputs(line.c_str(), stderr);
}

}  // namespace orbit::server
