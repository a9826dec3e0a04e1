#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "RankServerProcess.h"

namespace orbit::server::testing {

struct UploadRow {
  long long upload = 0;
  long long score = 0;
  std::string status;
  std::string reason;
};

// The player's uploads as the server lists them, newest first.
std::vector<UploadRow> UploadsOf(RankServerProcess& server, const std::string& id);

// Waits until the player's newest upload is no longer pending; it, or a row with status
// "timeout" when the wait ran out.
UploadRow Settled(RankServerProcess& server, const std::string& id,
                  std::chrono::milliseconds wait = std::chrono::seconds(60));

// Runs forge_upload against the server; its one line of output. With `ticket` the record
// carries it; with `key` the upload sends it.
std::string ForgeUpload(int port, const std::string& id, const std::filesystem::path& record, const std::string& kind,
                        long long score, const std::filesystem::path& logFile, const std::string& ticket = "",
                        const std::string& key = "");

// A ticket as the server hands it out: its text and seed, or the refusal's status and body.
struct IssuedTicket {
  int status = 0;
  std::string text;
  long long seed = 0;
  std::string body;
};
IssuedTicket TicketFor(RankServerProcess& server, const std::string& id, const std::string& key = "");

// The rank list of level 1 as (id, score) pairs.
std::vector<std::pair<std::string, long long>> ListOf(RankServerProcess& server);

}  // namespace orbit::server::testing
