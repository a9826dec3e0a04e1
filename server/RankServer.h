#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "RankStore.h"
#include "ReplayVerdict.h"
#include "RateLimiter.h"
#include "StaticFiles.h"
#include "TopListCache.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace orbit::server {

struct RankServerSettings {
  double uploadsPerSecond = 10;  // per client address; 0 = no limit
  std::chrono::milliseconds cacheTime{1000};
  int threads = 16;
  std::optional<std::filesystem::path> staticDir;
  // Uploads with a proof are replayed (by the local pool, or by workers on the Redis
  // stream); off: a proof is ignored and the upload kept as unverified.
  bool replayProofs = true;
  // The rank list serves verified scores only.
  bool verifiedOnly = false;
};

// The HTTP side of the rank service: the upload and query scripts' paths, input checks,
// the per-address upload limit, the top list cache and the more-games files.
class ReplayPool;

class RankServer {
 public:
  static constexpr const char* UPLOAD_PATH = "/Rank/Slate042/slate042.php";
  static constexpr const char* QUERY_PATH = "/Rank/Slate042/get_rank_slate042.php";
  static constexpr const char* UPLOADS_PATH = "/Rank/Slate042/uploads";
  static constexpr int LIST_SIZE = 100;

  RankServer(RankStore& store, RankServerSettings settings);
  ~RankServer();

  // Returns the bound port (port 0 picks a free one), or -1.
  int Bind(const std::string& host, int port);
  // Serves until Stop; returns false when serving failed.
  bool Run();
  void Stop();

  // The local replay workers, when the store does not carry the jobs itself; none with Redis.
  void SetReplayPool(ReplayPool* pool) { pool_ = pool; }
  // A replay's verdict on a pending upload: stored, and the lists it changes dropped.
  void OnVerdict(const ReplayJob& job, const std::string& reason, const ReplayOutcome& outcome);

 private:
  void Upload(const httplib::Request& request, const std::string& body, httplib::Response& response);
  void Query(const httplib::Request& request, httplib::Response& response);
  void UploadList(const httplib::Request& request, httplib::Response& response);
  // The upload's answer once the form passed: stores it with its status.
  void Keep(const Submission& submission, const std::string* proofText, httplib::Response& response);
  void Static(const httplib::Request& request, httplib::Response& response);
  void LogLine(const std::string& text);
  void LogRejected(const httplib::Request& request, const httplib::Response& response);

  RankStore& store_;
  RankServerSettings settings_;
  RateLimiter uploadLimit_;
  TopListCache cache_;
  std::optional<StaticFiles> staticFiles_;
  std::unique_ptr<httplib::Server> http_;
  std::mutex logMutex_;
  ReplayPool* pool_ = nullptr;
};

}  // namespace orbit::server
