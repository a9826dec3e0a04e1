#pragma once
// A real orbitleap-server of the test's own: SQLite in a fresh folder, a free loopback
// port, no rate limit and no list cache, so every upload shows in the next query. Stopped
// (and its folder removed) at the end.
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "ChildProcess.h"
#include "support/TempFolder.h"

namespace enginetest {

class RankServerRun {
 public:
  RankServerRun() {
    process_ = std::make_unique<orbit::server::testing::ChildProcess>(
        ORBIT_SERVER_BIN,
        std::vector<std::string>{"--listen", "127.0.0.1:0", "--data", folder_ / "data", "--rate-limit", "off",
                                 "--cache-ms", "0"},
        folder_ / "server.log");
    auto line = process_->ReadLine(std::chrono::seconds(10));
    const std::string prefix = "listening on ";
    if (!line || line->rfind(prefix, 0) != 0) throw std::runtime_error("orbitleap-server did not start");
    port_ = std::stoi(line->substr(line->rfind(':') + 1));
  }
  int Port() const { return port_; }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  TempFolder folder_;
  std::unique_ptr<orbit::server::testing::ChildProcess> process_;
  int port_ = 0;
};

}  // namespace enginetest
