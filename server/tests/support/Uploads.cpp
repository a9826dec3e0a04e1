/*
 * Follows uploads and tickets from the client's side, by asking the server over HTTP or by running
 * the forging tool as a child process. Replies are read leniently: bad JSON or missing fields give
 * empty results or defaults, which the test's own checks then catch. An upload is judged after it
 * is accepted, so a test sends it and then polls with Settled until the verdict is there.
 */
#include "Uploads.h"

#include <nlohmann/json.hpp>
#include <thread>

namespace orbit::server::testing {

std::vector<UploadRow> UploadsOf(RankServerProcess& server, const std::string& id) {
  std::vector<UploadRow> rows;
  auto answer = server.Get("/Rank/Slate042/uploads?id=" + id);
  if (!answer || answer->status != 200) return rows;
  // The last argument turns exceptions off; text that is not JSON gives a discarded value, which
  // is not an array.
  auto json = nlohmann::json::parse(answer->body, nullptr, false);
  if (!json.is_array()) return rows;
  for (const auto& r : json) {
    // value() returns the type of its default, so 0LL keeps large numbers whole where a plain 0
    // would narrow them to int.
    rows.push_back(UploadRow{r.value("upload", 0LL), r.value("score", 0LL), r.value("status", std::string()),
                             r.value("reason", std::string())});
  }
  return rows;
}

// An empty list counts as still pending, so this may be called before the upload shows up. The
// clock is checked after each look, so even a wait of 0 looks once.
UploadRow Settled(RankServerProcess& server, const std::string& id, std::chrono::milliseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    auto rows = UploadsOf(server, id);
    if (!rows.empty() && rows.front().status != "pending") return rows.front();
    if (std::chrono::steady_clock::now() > until) return UploadRow{0, 0, "timeout", "still pending"};
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::string ForgeUpload(int port, const std::string& id, const std::filesystem::path& record, const std::string& kind,
                        long long score, const std::filesystem::path& logFile, const std::string& ticket,
                        const std::string& key) {
  std::vector<std::string> args{"--server", "http://127.0.0.1:" + std::to_string(port), "--id", id, "--forge", kind,
                                "--score", std::to_string(score)};
  // Empty texts leave their option out altogether instead of passing an empty value.
  if (!ticket.empty()) args.insert(args.end(), {"--ticket", ticket});
  if (!key.empty()) args.insert(args.end(), {"--key", key});
  if (!record.empty()) {
    args.push_back("--record");
    args.push_back(record.string());
  }
  ChildProcess tool(ORBIT_FORGE_BIN, args, logFile);
  auto line = tool.ReadLine(std::chrono::seconds(60));
  // Lets the tool finish by itself; its destructor would otherwise kill it. The exit status is not
  // used, so tests judge by the line.
  tool.Wait();
  return line.value_or("<no output>");
}

// Keeps the server's order, so the position in the result is the rank.
std::vector<std::pair<std::string, long long>> ListOf(RankServerProcess& server) {
  std::vector<std::pair<std::string, long long>> list;
  auto json = nlohmann::json::parse(server.ListText(), nullptr, false);
  if (!json.is_array()) return list;
  for (const auto& entry : json) list.emplace_back(entry.value("id", std::string()), entry.value("score", 0LL));
  return list;
}

// Status 0 means no answer came. On a refusal, status and body are filled in while text and seed
// keep their defaults.
IssuedTicket TicketFor(RankServerProcess& server, const std::string& id, const std::string& key) {
  IssuedTicket ticket;
  auto answer = server.Post("/Rank/Slate042/ticket", "id=" + id + "&level=1" + (key.empty() ? "" : "&key=" + key));
  if (!answer) return ticket;
  ticket.status = answer->status;
  ticket.body = answer->body;
  auto json = nlohmann::json::parse(answer->body, nullptr, false);
  if (answer->status == 200 && json.is_object()) {
    ticket.text = json.value("ticket", std::string());
    ticket.seed = json.value("seed", 0LL);
  }
  return ticket;
}

}  // namespace orbit::server::testing
