#pragma once
// A real orbitleap-server on a free loopback port serving a test's own more-games folder
// (--static), started by the test and stopped with it.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "ChildProcess.h"

namespace enginetest {

class MoreGameServer {
 public:
  // staticDir holds moregame/moregame.json and the icons; the rank store goes to dataDir.
  MoreGameServer(const std::filesystem::path& staticDir, const std::filesystem::path& dataDir) {
    std::filesystem::create_directories(dataDir);
    process_ = std::make_unique<orbit::server::testing::ChildProcess>(
        ORBIT_SERVER_BIN,
        std::vector<std::string>{"--listen", "127.0.0.1:0", "--data", dataDir.string(), "--static", staticDir.string()},
        dataDir / "server.log");
    auto line = process_->ReadLine(std::chrono::seconds(10));
    constexpr std::string_view kListening = "listening on ";
    if (line && line->starts_with(kListening)) port_ = std::stoi(line->substr(line->rfind(':') + 1));
    EXPECT_GT(port_, 0) << "orbitleap-server did not start";
  }
  ~MoreGameServer() { Stop(); }
  MoreGameServer(const MoreGameServer&) = delete;
  MoreGameServer& operator=(const MoreGameServer&) = delete;

  void Stop() {
    if (process_ && process_->Running()) process_->Signal(SIGTERM);
  }
  int Port() const { return port_; }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  std::unique_ptr<orbit::server::testing::ChildProcess> process_;
  int port_ = 0;
};

}  // namespace enginetest
