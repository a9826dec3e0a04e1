// Killing the server mid-load loses no upload it has answered.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "support/RankServerProcess.h"

namespace orbit::server::testing {
namespace {

constexpr int CLIENTS = 8;
constexpr int PLANNED = 3000;        // uploads at most, 100 players a level so every one is listed
// Two answers count per step, so the kill falls after about 750 of the 3000 planned steps, while
// the clients are still sending.
constexpr int KILL_AFTER_ACKS = 1500;  // answered uploads before the kill
constexpr int CLIMB_LEVEL = 999;      // one player per client raising its score on every upload

class CrashSafetyTest : public ::testing::TestWithParam<Backend> {};

TEST_P(CrashSafetyTest, EveryAnsweredUploadSurvivesAKill9) {
  BackendFixture backend(GetParam());
  if (!backend.SkipReason().empty()) GTEST_SKIP() << backend.SkipReason();
  auto server = backend.StartServer({"--rate-limit", "off"});
  const int port = server->Port();

  std::atomic<int> acks{0};
  // Lets the wait below end when the clients stop early, since acks would then stay short for
  // good.
  std::atomic<int> running{CLIENTS};
  std::vector<std::vector<int>> answered(CLIENTS);
  std::vector<long long> climbAnswered(CLIENTS, 0);
  std::vector<std::thread> clients;
  for (int c = 0; c < CLIENTS; ++c) {
    clients.emplace_back([&, c] {
      // Counts the client out on every way out of the lambda, including the early returns after a
      // failed upload.
      struct Done {
        std::atomic<int>& running;
        ~Done() { --running; }
      } done{running};
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      client.set_read_timeout(10, 0);
      // Steps of 8 share out the players without overlap: client 3 sends k = 3, 11, 19, and its
      // climbing score k / 8 + 1 goes 1, 2, 3.
      for (int k = c; k < PLANNED; k += CLIENTS) {
        std::string body = "id=1_" + std::to_string(k) + "&score=" + std::to_string(k % 977) +
                           "&level=" + std::to_string(1 + k / 100);
        auto result = client.Post("/Rank/Slate042/slate042.php", body, "application/x-www-form-urlencoded");
        if (!result || result->status != 200) return;
        // Recorded only after a 200, because an upload cut off by the kill was never promised.
        answered[c].push_back(k);
        long long climb = k / CLIENTS + 1;
        result = client.Post("/Rank/Slate042/slate042.php",
                             "id=2_" + std::to_string(c) + "&score=" + std::to_string(climb) +
                                 "&level=" + std::to_string(CLIMB_LEVEL),
                             "application/x-www-form-urlencoded");
        if (!result || result->status != 200) return;
        climbAnswered[c] = climb;
        acks += 2;
      }
    });
  }
  while (acks < KILL_AFTER_ACKS && running > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // A process ended by a signal is reported as 128 plus its number, here 137.
  EXPECT_EQ(server->Stop(SIGKILL), 128 + SIGKILL);
  // The lists are written without a lock, so they are read only once their threads have ended.
  for (std::thread& client : clients) client.join();
  int total = 0;
  for (const auto& list : answered) total += static_cast<int>(list.size());
  ASSERT_GE(acks, KILL_AFTER_ACKS) << server->Log();
  ASSERT_LT(total, PLANNED) << "the load ended before the kill";

  auto restarted = backend.StartServer();
  std::map<int, std::map<std::string, long long>> stored;
  auto readLevel = [&](int level) {
    auto json = nlohmann::json::parse(restarted->ListText(level), nullptr, false);
    ASSERT_TRUE(json.is_array());
    for (const auto& entry : json) stored[level][entry["id"].get<std::string>()] = entry["score"].get<long long>();
  };
  for (int level = 1; level <= PLANNED / 100; ++level) readLevel(level);
  readLevel(CLIMB_LEVEL);

  int missing = 0;
  for (const auto& list : answered) {
    for (int k : list) {
      auto& level = stored[1 + k / 100];
      auto found = level.find("1_" + std::to_string(k));
      // Each of these players uploads once, so the score must match exactly: k = 1500 is on level
      // 16 with 1500 % 977 = 523.
      if (found == level.end() || found->second != k % 977) ++missing;
    }
  }
  EXPECT_EQ(missing, 0) << "of " << total << " answered uploads";
  for (int c = 0; c < CLIENTS; ++c) {
    // At least, not equal: the kill may fall after a higher score was stored but before its answer
    // arrived.
    EXPECT_GE(stored[CLIMB_LEVEL]["2_" + std::to_string(c)], climbAnswered[c]) << c;
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, CrashSafetyTest, ::testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const auto& info) { return BackendName(info.param); });

}  // namespace
}  // namespace orbit::server::testing
