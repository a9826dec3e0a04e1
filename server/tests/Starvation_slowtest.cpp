// The verifier under the attack that starved it: four addresses each post the costliest
// record there was (the frame cap's worth of frames at time scale 0) at their rate limit for
// 10 s, while a fifth posts a genuine game on a fresh ticket every second. Every genuine
// upload must be verified, and soon.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "Base64Url.h"
#include "replay/GameRecordCodec.h"
#include "support/RankServerProcess.h"
#include "support/RawHttp.h"
#include "support/RecordedGame.h"
#include "support/Uploads.h"

namespace orbit::server::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The heavy proof is kMaxFrames frames of 1/110 s each with a single time scale entry of 0,
// encoded as URL-safe text so that it can go straight into a form body.
std::string PausedProof() {
  GameRecord r;
  r.frameTimes.assign(GameRecordCodec::kMaxFrames, 1 / 110.f);
  r.scales.push_back({0, 0.f});
  return EncodeBase64Url(GameRecordCodec::Encode(r));
}

class StarvationTest : public ::testing::TestWithParam<Backend> {};

TEST_P(StarvationTest, HeavyRecordsFromFourAddressesLeaveGenuineGamesVerifiedWithinSeconds) {
  BackendFixture backend(GetParam());
  if (!backend.SkipReason().empty()) GTEST_SKIP() << backend.SkipReason();
  // The server gets this game's seed as its fixed ticket seed, so the one recording fits the
  // ticket of each of the ten ids posted below.
  const RecordedGame game = PlayOneGame(7, 0.8f);
  const auto record = WriteFile(backend.Folder(), "game.olr", game.bytes);
  // The default rate limit: the attack runs at what each address is allowed.
  auto server = backend.StartServer({"--assets", AssetsDir(), "--fixed-ticket-seed", std::to_string(game.gameSeed),
                                     "--cache-ms", "0", "--verified-only"});

  const std::string proof = PausedProof();
  std::atomic<bool> stop{false};
  std::atomic<int> sent{0}, refusedByDecoder{0}, limited{0};
  std::vector<std::thread> attackers;
  for (int a = 0; a < 4; ++a) {
    attackers.emplace_back([&, a] {
      const std::string from = "127.0.0." + std::to_string(2 + a);
      const auto end = Clock::now() + std::chrono::seconds(10);
      for (int i = 0; Clock::now() < end && !stop; ++i) {
        // The id is 9, the thread, then the try: a = 2 and i = 13 give 9213. None can meet the
        // genuine ids 500 to 509.
        const std::string body = "id=9" + std::to_string(a) + std::to_string(i) + "&score=1000000&level=1&proof=" + proof;
        RawResponse answer = RawHttp(server->Port(),
                                     "POST /Rank/Slate042/slate042.php HTTP/1.1\r\nHost: x\r\nContent-Type: "
                                     "application/x-www-form-urlencoded\r\nContent-Length: " +
                                         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body,
                                     from);
        ++sent;
        if (answer.text.find("paused for") != std::string::npos) ++refusedByDecoder;
        if (answer.status == 429) ++limited;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the default 10/s
      }
    });
  }

  // Each genuine upload's time from its post to its verdict, watched every 50 ms.
  struct Genuine {
    std::string id;
    Clock::time_point posted;
    std::string status;
    double seconds = -1;
  };
  // Sized up front so that the references both threads take to its elements stay valid.
  std::vector<Genuine> genuine(10);
  std::atomic<int> posted{0};
  std::thread watcher([&] {
    const auto until = Clock::now() + std::chrono::seconds(90);
    int settled = 0;
    while (settled < 10 && Clock::now() < until) {
      // Only entries below the count are read: the main thread fills in id and post time before it
      // raises posted.
      for (int i = 0; i < posted; ++i) {
        Genuine& g = genuine[static_cast<std::size_t>(i)];
        if (g.seconds >= 0) continue;
        std::vector<UploadRow> rows = UploadsOf(*server, g.id);
        if (rows.empty() || rows.front().status == "pending") continue;
        g.status = rows.front().status + " " + rows.front().reason;
        // A value of 0 or more also marks the entry as settled, so later rounds skip it; one
        // without a verdict after 90 s keeps -1 and an empty status.
        g.seconds = std::chrono::duration<double>(Clock::now() - g.posted).count();
        ++settled;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  for (int i = 0; i < 10; ++i) {
    Genuine& g = genuine[static_cast<std::size_t>(i)];
    g.id = "50" + std::to_string(i);
    const std::string ticket = TicketFor(*server, g.id).text;
    // The clock starts once the ticket is in hand, so fetching it is not part of the measured
    // time.
    g.posted = Clock::now();
    EXPECT_EQ(ForgeUpload(server->Port(), g.id, record, "none", game.score, backend.Folder() / "forge.log", ticket)
                  .substr(0, 11),
              "200 pending");
    ++posted;
    std::this_thread::sleep_until(g.posted + std::chrono::seconds(1));
  }
  // The watcher writes status and seconds without a lock, so they are read only after this join.
  watcher.join();
  stop = true;
  for (std::thread& t : attackers) t.join();
  // Status and reason are joined by a space, so the trailing space here means an empty reason.
  for (const Genuine& g : genuine) EXPECT_EQ(g.status, "verified ") << g.id;

  std::vector<double> times;
  for (const Genuine& g : genuine) times.push_back(g.seconds);
  std::sort(times.begin(), times.end());
  // Nearest rank: for ten times, 0.95 * 9 + 0.5 = 9.05 is cut to index 9, so p95 is the slowest
  // upload here.
  const double p95 = times[static_cast<std::size_t>(0.95 * static_cast<double>(times.size() - 1) + 0.5)];
  std::printf("attack: %d heavy uploads sent, %d refused by the decoder, %d rate-limited; genuine: p95 %.2f s, max %.2f s\n",
              sent.load(), refusedByDecoder.load(), limited.load(), p95, times.back());
  RecordProperty("heavy_sent", sent.load());
  RecordProperty("genuine_p95_ms", static_cast<int>(p95 * 1000));
  EXPECT_GT(sent, 100);
  // Each heavy post must end in one of the two counted answers; any other, such as a pending one,
  // breaks the sum.
  EXPECT_EQ(refusedByDecoder + limited, sent);
  EXPECT_LT(p95, 5.0);
}

INSTANTIATE_TEST_SUITE_P(Stores, StarvationTest, ::testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const auto& info) { return BackendName(info.param); });

}  // namespace
}  // namespace orbit::server::testing
