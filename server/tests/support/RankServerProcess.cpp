/*
 * Starts the processes a server test talks to, a private redis-server and the rank server, and
 * wraps the HTTP requests sent to the latter. BackendFixture ties them together: it prepares the
 * store, turns it into command-line arguments and passes these to a RankServerProcess, which
 * learns its port from the server's first output line. The fixture owns the folder and the Redis
 * process, so it has to outlive the servers started from it. Each start blocks until the program
 * is ready or throws, so a constructed object can be used at once.
 */
#include "RankServerProcess.h"

#include <hiredis/hiredis.h>
#include <signal.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace orbit::server::testing {

namespace {

// Ready means a status reply to PING; a refused connection, a lost one or an error reply all count
// as not ready.
bool RedisAnswers(int port) {
  // Seconds and microseconds: the connection attempt gives up after 0.2 s.
  timeval timeout{0, 200000};
  redisContext* context = redisConnectWithTimeout("127.0.0.1", port, timeout);
  bool ok = false;
  if (context && !context->err) {
    auto* reply = static_cast<redisReply*>(redisCommand(context, "PING"));
    ok = reply && reply->type == REDIS_REPLY_STATUS;
    freeReplyObject(reply);
  }
  redisFree(context);
  return ok;
}

}  // namespace

RedisProcess::RedisProcess(const std::filesystem::path& folder) : folder_(folder) {
  if (!Program()) throw std::runtime_error("redis-server is not installed");
  // A port found free can be taken before redis binds it: try a few.
  for (int attempt = 0; attempt < 5; ++attempt) {
    port_ = FreeLoopbackPort();
    // A failed launch has already dropped its child, so the next round starts clean on a newly
    // drawn port.
    if (Launch()) return;
  }
  throw std::runtime_error("redis-server did not start");
}

// Looks up to 100 times with 20 ms between, so a server that never comes up costs about two
// seconds when connections are refused at once. On failure process_ is empty again.
bool RedisProcess::Launch() {
  // Callers come here with process_ empty. Otherwise the assignment would start the new child
  // before destroying the old one, which would still hold the port.
  process_ = std::make_unique<ChildProcess>(
      Program()->string(),
      std::vector<std::string>{"--port", std::to_string(port_), "--bind", "127.0.0.1", "--save", "", "--appendonly",
                               "no", "--dir", folder_.string()},
      folder_ / "redis.log");
  for (int wait = 0; wait < 100; ++wait) {
    if (RedisAnswers(port_)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  process_.reset();
  return false;
}

// Signal waits for the end, so the process is gone on return. Pid() must not be called until a
// Restart, since process_ is null.
void RedisProcess::Stop() {
  if (process_) process_->Signal(SIGKILL);
  process_.reset();
}

// Keeps port_, so a Url() given out earlier still leads to the new process.
void RedisProcess::Restart() {
  Stop();
  // The port was ours a moment ago; the kernel may hold it briefly.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (Launch()) return;
  }
  throw std::runtime_error("redis-server did not start again");
}

// The "listening on" line doubles as the ready signal. When it is missing, the throw destroys
// process_, which ends the child.
RankServerProcess::RankServerProcess(const std::vector<std::string>& args, const std::filesystem::path& logFile)
    : logFile_(logFile) {
  process_ = std::make_unique<ChildProcess>(ORBIT_SERVER_BIN, args, logFile);
  auto line = process_->ReadLine(std::chrono::seconds(10));
  constexpr std::string_view PREFIX = "listening on ";
  if (!line || !line->starts_with(PREFIX)) {
    throw std::runtime_error("orbitleap-server did not start: " + Log());
  }
  port_ = std::stoi(line->substr(line->rfind(':') + 1));
  client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
  client_->set_read_timeout(10, 0);
  client_->set_tcp_nodelay(true);
}

httplib::Result RankServerProcess::Upload(const std::string& body, const std::string& type) {
  return client_->Post("/Rank/Slate042/slate042.php", body, type.c_str());
}

httplib::Result RankServerProcess::Post(const std::string& target, const std::string& form) {
  return client_->Post(target, form, "application/x-www-form-urlencoded");
}

httplib::Result RankServerProcess::Upload(const std::string& id, long long score, int level) {
  return Upload("id=" + id + "&score=" + std::to_string(score) + "&level=" + std::to_string(level));
}

httplib::Result RankServerProcess::Get(const std::string& target) { return client_->Get(target.c_str()); }

// The query starts after the first question mark, so the second one is part of what the server
// receives as the parameter's name. The fallback text is not JSON, which ListOf turns into an
// empty list.
std::string RankServerProcess::ListText(int level) {
  auto result = Get("/Rank/Slate042/get_rank_slate042.php??level=" + std::to_string(level));
  if (!result || result->status != 200) return "<no list>";
  return result->body;
}

// Drops the client first, so this side holds no connection while the server ends. No request may
// follow, as client_ is null.
int RankServerProcess::Stop(int signal) {
  client_.reset();
  return process_->Signal(signal);
}

std::string RankServerProcess::Log() const {
  std::ifstream in(logFile_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string BackendName(Backend backend) { return backend == Backend::Sqlite ? "Sqlite" : "Redis"; }

// A missing redis-server sets skip_ instead of throwing and leaves redis_ null, so tests must look
// at SkipReason() before StoreArgs() or StartServer().
BackendFixture::BackendFixture(Backend backend) : backend_(backend) {
  if (backend_ == Backend::Redis) {
    if (!RedisProcess::Program()) {
      skip_ = "redis-server is not installed (scripts/install-deps installs it)";
      return;
    }
    redis_ = std::make_unique<RedisProcess>(dir_.Path());
  }
}

std::vector<std::string> BackendFixture::StoreArgs() const {
  if (backend_ == Backend::Redis) return {"--db", redis_->Url()};
  return {"--data", (dir_.Path() / "data").string()};
}

// Port 0 lets the kernel pick a free port, which the server then reports. Servers of one fixture
// share its store and its log path.
std::unique_ptr<RankServerProcess> BackendFixture::StartServer(std::vector<std::string> extra) const {
  std::vector<std::string> args{"--listen", "127.0.0.1:0"};
  for (const std::string& arg : StoreArgs()) args.push_back(arg);
  for (const std::string& arg : extra) args.push_back(arg);
  return std::make_unique<RankServerProcess>(args, dir_.Path() / "server.log");
}

}  // namespace orbit::server::testing
