#pragma once
// The rank service's requests (uploads, rank lists, tickets, upload status, static files),
// answered independently of the HTTP transport that carries them.

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RankStore.h"
#include "ReplayVerdict.h"
#include "RateLimiter.h"
#include "StandingCache.h"
#include "SiteFiles.h"
#include "StaticFiles.h"
#include "TicketPolicy.h"
#include "TopListCache.h"
#include "http/HttpHandler.h"

namespace orbit::server {

struct RankServerSettings {
  double uploadsPerSecond = 10;  // per client address; 0 = no limit
  std::chrono::milliseconds cacheTime{1000};
  int threads = 16;  // handler threads (HttpLimits::handlerThreads)
  std::optional<std::filesystem::path> staticDir;
  // The browser build, served at / (what no other route takes).
  std::optional<std::filesystem::path> siteDir;
  // Uploads with a proof are replayed (by the local pool, or by workers on the Redis
  // stream); off: a proof is ignored and the upload kept as unverified.
  bool replayProofs = true;
  // The rank list serves verified scores only.
  bool verifiedOnly = false;
  // The key tickets are sealed under (the same on every front-end); empty: a random one of
  // this process alone.
  std::string ticketKey;
  TicketSettings tickets;
};

class ReplayPool;

// The HTTP side of the rank service, independent of the transport: the upload and query
// scripts' paths routed by one table, input checks, the per-address upload limit, the top
// list cache and the more-games files.
class RankServer : public HttpHandler {
 public:
  static constexpr const char* UPLOAD_PATH = "/Rank/Slate042/slate042.php";
  static constexpr const char* QUERY_PATH = "/Rank/Slate042/get_rank_slate042.php";
  static constexpr const char* UPLOADS_PATH = "/Rank/Slate042/uploads";
  static constexpr const char* TICKET_PATH = "/Rank/Slate042/ticket";
  static constexpr const char* STANDING_PATH = "/Rank/Slate042/standing";
  static constexpr int LIST_SIZE = 100;
  // Entries a standing shows above and below the player.
  static constexpr int STANDING_REACH = 5;

  RankServer(RankStore& store, RankServerSettings settings);
  ~RankServer() override;

  // The answer to one request whose body was read whole. Refusals are logged.
  HttpResponse Handle(const HttpRequest& request) override;
  // The largest body the request's route reads (by its method and decoded path); a longer
  // stated length is refused unread with 413.
  std::size_t BodyLimit(std::string_view method, std::string_view path) const override;
  // Uploads and the uploads list call the store each time; a list query mostly hits the cache.
  bool Blocks(std::string_view method, std::string_view path) const override;
  // One "rejected STATUS METHOD TARGET from ADDR: reason" line; the transport calls it for
  // what it refuses itself (framing, limits).
  void LogRejected(const HttpRequest& request, const HttpResponse& response) override;
  // A plain-text refusal: "reason\n".
  static void Refuse(HttpResponse& response, int status, const std::string& reason);

  // The local replay workers, when the store does not carry the jobs itself; none with Redis.
  void SetReplayPool(ReplayPool* pool) { pool_ = pool; }
  // A replay's verdict on a pending upload: stored, and the lists it changes dropped.
  void OnVerdict(const ReplayJob& job, const std::string& reason, const ReplayOutcome& outcome);

 private:
  using Handler = void (RankServer::*)(const HttpRequest&, HttpResponse&);
  struct Route {
    std::string_view path;
    bool prefix;              // the path is a folder: everything under it
    std::string_view method;  // GET routes answer HEAD too
    Handler handler;
    std::size_t maxBody;
    bool blocks;  // calls the store on every request
  };
  // The routes matching the request's path; null when none does.
  const Route* Find(std::string_view method, std::string_view path, std::string* allowed) const;

  void Upload(const HttpRequest& request, HttpResponse& response);
  void Query(const HttpRequest& request, HttpResponse& response);
  void UploadList(const HttpRequest& request, HttpResponse& response);
  void Ticket(const HttpRequest& request, HttpResponse& response);
  void StandingQuery(const HttpRequest& request, HttpResponse& response);
  // A player's best changed: the lists and their standing cached here are dropped.
  void Changed(const Submission& submission);
  // The install key check of an upload or a ticket request: false when the id has a key and
  // this is not it.
  bool KeyHolds(const std::string& id, const std::string& key);
  // What the store keeps of a key: its hash; none for no key.
  static std::string KeyHash(const std::string& key);
  // The answer to an upload with a proof once the form and the key passed: stores it with its status.
  void Keep(const Submission& submission, const std::string& proofText, const std::string& address,
            HttpResponse& response);
  void Static(const HttpRequest& request, HttpResponse& response);
  void Site(const HttpRequest& request, HttpResponse& response);
  // A 503 with the store's plain reason; its detail goes to the log.
  void StoreUnavailable(const StoreError& error, HttpResponse& response);
  void LogLine(const std::string& text);

  RankStore& store_;
  RankServerSettings settings_;
  RateLimiter uploadLimit_;
  TopListCache cache_;
  StandingCache standingCache_;
  std::optional<StaticFiles> staticFiles_;
  std::optional<SiteFiles> siteFiles_;
  RateLimiter statusLimit_;
  RateLimiter ticketLimit_;
  TicketPolicy tickets_;
  std::vector<Route> routes_;
  std::mutex logMutex_;
  ReplayPool* pool_ = nullptr;
};

}  // namespace orbit::server
