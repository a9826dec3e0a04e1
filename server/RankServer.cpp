#include "RankServer.h"

#include <httplib.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "RankInput.h"

namespace orbit::server {

namespace {

void Refuse(httplib::Response& response, int status, const std::string& reason) {
  response.status = status;
  response.set_content(reason + "\n", "text/plain; charset=utf-8");
}

void MethodNotAllowed(httplib::Response& response, const char* allowed) {
  response.set_header("Allow", allowed);
  Refuse(response, 405, "method not allowed");
}

bool IsFormBody(const httplib::Request& request) {
  std::string type = request.get_header_value("Content-Type");
  constexpr std::string_view FORM = "application/x-www-form-urlencoded";
  if (type.size() < FORM.size()) return false;
  for (std::size_t i = 0; i < FORM.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(type[i])) != FORM[i]) return false;
  }
  return type.size() == FORM.size() || type[FORM.size()] == ';' || type[FORM.size()] == ' ';
}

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

RankServer::RankServer(RankStore& store, RankServerSettings settings)
    : store_(store),
      settings_(std::move(settings)),
      uploadLimit_(settings_.uploadsPerSecond),
      cache_(settings_.cacheTime, LIST_SIZE),
      http_(std::make_unique<httplib::Server>()) {
  if (settings_.staticDir) staticFiles_.emplace(*settings_.staticDir);

  int threads = std::max(1, settings_.threads);
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  http_->set_payload_max_length(RankLimits::MAX_BODY);
  // Headers and body go out in separate writes: without this Nagle holds the body for an ACK.
  http_->set_tcp_nodelay(true);
  http_->set_keep_alive_max_count(10000);
  http_->set_keep_alive_timeout(5);
  http_->set_read_timeout(5, 0);
  http_->set_write_timeout(5, 0);

  const std::string upload = R"(/Rank/Slate042/slate042\.php)";
  const std::string query = R"(/Rank/Slate042/get_rank_slate042\.php)";
  http_->Post(upload, [this](const httplib::Request& rq, httplib::Response& rs) { Upload(rq, rs); });
  http_->Get(query, [this](const httplib::Request& rq, httplib::Response& rs) { Query(rq, rs); });
  httplib::Server::Handler onlyPost = [](const httplib::Request&, httplib::Response& rs) {
    MethodNotAllowed(rs, "POST");
  };
  httplib::Server::Handler onlyGet = [](const httplib::Request&, httplib::Response& rs) {
    MethodNotAllowed(rs, "GET, HEAD");
  };
  http_->Get(upload, onlyPost);
  http_->Post(query, onlyGet);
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
    if (response.body.empty()) {
      int status = response.status;
      Refuse(response, status, status == 404 ? "not found" : status == 413 ? "body too large" : "bad request");
    }
  });
  http_->set_logger([this](const httplib::Request& rq, const httplib::Response& rs) {
    if (rs.status >= 400) LogRejected(rq, rs);
  });
}

RankServer::~RankServer() = default;

int RankServer::Bind(const std::string& host, int port) {
  if (port == 0) return http_->bind_to_any_port(host.c_str());
  return http_->bind_to_port(host.c_str(), port) ? port : -1;
}

bool RankServer::Run() { return http_->listen_after_bind(); }

void RankServer::Stop() { http_->stop(); }

void RankServer::Upload(const httplib::Request& request, httplib::Response& response) {
  if (request.target.find('?') != std::string::npos) return Refuse(response, 400, "query string on an upload");
  if (!IsFormBody(request)) return Refuse(response, 415, "body is not a form");
  if (!uploadLimit_.Allow(request.remote_addr)) return Refuse(response, 429, "too many uploads");
  auto parsed = ParseUpload(request.body);
  if (!parsed.value) return Refuse(response, 400, parsed.error);
  try {
    if (store_.Submit(*parsed.value)) cache_.OnStored(parsed.value->level, parsed.value->score);
  } catch (const StoreError& error) {
    return Refuse(response, 503, error.what());
  }
  response.set_content("ok\n", "text/plain; charset=utf-8");
}

void RankServer::Query(const httplib::Request& request, httplib::Response& response) {
  auto level = ParseQueryLevel(request.target);
  if (!level.value) return Refuse(response, 400, level.error);
  auto found = cache_.Find(*level.value);
  std::shared_ptr<const std::string> text = found.text;
  if (!text) {
    std::vector<RankEntry> entries;
    try {
      entries = store_.Top(*level.value, LIST_SIZE);
    } catch (const StoreError& error) {
      return Refuse(response, 503, error.what());
    }
    nlohmann::json list = nlohmann::json::array();
    for (const RankEntry& entry : entries) list.push_back({{"id", entry.id}, {"score", entry.score}});
    text = std::make_shared<const std::string>(list.dump());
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
  std::string reason = response.body.substr(0, response.body.find('\n'));
  std::string line = "rejected " + std::to_string(response.status) + " " + Escaped(request.method) + " " +
                     Escaped(request.target) + " from " + request.remote_addr + ": " + Escaped(reason) + "\n";
  std::lock_guard lock(logMutex_);
  std::fputs(line.c_str(), stderr);
}

}  // namespace orbit::server
