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

// Runs forge_upload against the server; its one line of output.
std::string ForgeUpload(int port, const std::string& id, const std::filesystem::path& record, const std::string& kind,
                        long long score, const std::filesystem::path& logFile);

// The rank list of level 1 as (id, score) pairs.
std::vector<std::pair<std::string, long long>> ListOf(RankServerProcess& server);

}  // namespace orbit::server::testing
