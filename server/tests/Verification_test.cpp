// Uploads with proofs against real servers: the game's own client, forged and hostile
// proofs (made by tools/forge_upload from a real record), and the replay worker's sandbox.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <stdlib.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "ReplaySandbox.h"
#include "support/RankServerProcess.h"
#include "support/RawHttp.h"
#include "support/RecordedGame.h"
#include "support/Uploads.h"

namespace orbit::server::testing {
namespace {

using List = std::vector<std::pair<std::string, long long>>;

const RecordedGame& Game() { return SharedGame(); }

class VerificationTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    backend_ = std::make_unique<BackendFixture>(GetParam());
    if (!backend_->SkipReason().empty()) GTEST_SKIP() << backend_->SkipReason();
  }
  std::unique_ptr<RankServerProcess> Start(std::vector<std::string> extra = {}) {
    // Every ticket on the recorded game's seed, so the one record fits each.
    extra.insert(extra.end(), {"--rate-limit", "off", "--assets", AssetsDir(), "--fixed-ticket-seed",
                                std::to_string(Game().gameSeed)});
    return backend_->StartServer(extra);
  }
  std::filesystem::path Record() {
    EXPECT_FALSE(Game().bytes.empty());
    return WriteFile(backend_->Folder(), "game.olr", Game().bytes);
  }
  // A forgery of the recorded game on a fresh ticket of the id's own.
  std::string Forge(RankServerProcess& server, const std::string& id, const std::string& kind, long long score) {
    const bool fromNothing = kind == "bomb" || kind == "long-game" || kind == "tap-every-frame" || kind == "paused";
    return ForgeUpload(server.Port(), id, fromNothing ? "" : Record(), kind, score, backend_->Folder() / "forge.log",
                       fromNothing ? "" : TicketFor(server, id).text);
  }

  std::unique_ptr<BackendFixture> backend_;
};

// The game binary plays a seeded game with the bot and uploads through its own rank path.
TEST_P(VerificationTest, TheGamesOwnUploadIsVerifiedAndServedVerifiedOnly) {
  auto server = Start({"--verified-only"});
  ASSERT_EQ(server->Upload("5", 999)->status, 200);  // no proof: kept, but not served here

  TempDir client;
  // The GL driver's own allocations at exit are none of ours: the game runs without the leak check.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asanBefore = asan ? asan : "";
  setenv("ASAN_OPTIONS", (asanBefore.empty() ? "detect_leaks=0" : asanBefore + ":detect_leaks=0").c_str(), 1);
  ChildProcess game(ORBIT_GAME_BIN,
                    {"--headless", "--autoplay", "--seed", "7", "--fixed-dt", "0.016", "--frames", "2600", "--assets",
                     AssetsDir(), "--data-dir", client.Path().string(), "--rank-server",
                     "http://127.0.0.1:" + std::to_string(server->Port()), "--report"},
                    client.Path() / "game.log");
  if (asan) setenv("ASAN_OPTIONS", asanBefore.c_str(), 1);
  else unsetenv("ASAN_OPTIONS");
  std::optional<std::string> line, last;
  while ((line = game.ReadLine(std::chrono::seconds(240)))) last = line;
  ASSERT_EQ(game.Wait(), 0);
  ASSERT_TRUE(last);
  auto report = nlohmann::json::parse(*last, nullptr, false);
  ASSERT_TRUE(report.is_object()) << *last;
  ASSERT_GE(report["scores"].size(), 1u) << *last;
  const long long score = report["scores"][0].get<long long>();

  // The one verified entry is the client's: its id is the game's player id.
  std::string id;
  for (int i = 0; i < 600 && id.empty(); ++i) {
    List list = ListOf(*server);
    if (!list.empty()) id = list.front().first;
    else std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(id.empty()) << "nothing verified; the game: " << *last << "\nserver log:\n" << server->Log();
  EXPECT_EQ(ListOf(*server), (List{{id, score}}));
  UploadRow row = Settled(*server, id);
  EXPECT_EQ(row.status, "verified") << row.reason;
  EXPECT_EQ(row.score, score);
  // The proof-less upload ranks nowhere in this list and keeps no upload record.
  EXPECT_TRUE(UploadsOf(*server, "5").empty());
}

TEST_P(VerificationTest, ForgeriesAreRejectedWithTheirReason) {
  auto server = Start();
  const long long score = Game().score;
  ASSERT_GT(score, 0);
  EXPECT_EQ(Forge(*server, "100", "none", score).substr(0, 11), "200 pending");
  EXPECT_EQ(Settled(*server, "100").status, "verified") << Settled(*server, "100").reason;
  ASSERT_EQ(server->Upload("200", 5)->status, 200);

  struct Case {
    std::string id, kind;
    std::string reasonStart;  // empty: any reason but a version's or a score's
  };
  const std::vector<Case> cases = {
      {"100", "score", "score mismatch: replayed " + std::to_string(score)},  // a verified player lies later
      {"200", "score", "score mismatch: replayed " + std::to_string(score)},  // over a proof-less entry
      {"300", "taps", ""},
      {"400", "frames", ""},
      {"500", "version", "version: the record is of simulation version 2, this server replays version 1"},
  };
  for (const Case& c : cases) {
    std::string answer = Forge(*server, c.id, c.kind, score);
    EXPECT_EQ(answer.substr(0, 4), "200 ") << c.kind << ": " << answer;
    UploadRow row = Settled(*server, c.id);
    EXPECT_EQ(row.status, "rejected") << c.kind;
    if (c.reasonStart.empty()) {
      EXPECT_FALSE(row.reason.empty()) << c.kind;
      EXPECT_NE(row.reason.rfind("version", 0), 0u) << c.kind << ": " << row.reason;
    } else {
      EXPECT_EQ(row.reason.substr(0, c.reasonStart.size()), c.reasonStart) << c.kind;
    }
  }
  // The other version is refused at once: it never ranked, not even while pending.
  EXPECT_NE(Forge(*server, "600", "version", score).find("rejected"), std::string::npos);
  // Nothing forged ranks, and nobody lost what they had.
  EXPECT_EQ(ListOf(*server), (List{{"100", score}, {"200", 5}}));
}

// Each hostile proof is refused by a limit before any real work, while another client's
// queries go on being answered.
TEST_P(VerificationTest, HostileProofsAreRefusedAtBoundedCost) {
  // Redis verdicts come from worker processes: without the list cache the end shows at once.
  auto server = Start({"--cache-ms", "0"});
  std::atomic<bool> done{false};
  std::atomic<int> answered{0}, failed{0};
  std::atomic<long long> slowestMs{0};
  std::thread other([&] {
    httplib::Client client("127.0.0.1", server->Port());
    client.set_read_timeout(5, 0);
    while (!done) {
      auto start = std::chrono::steady_clock::now();
      auto answer = client.Get("/Rank/Slate042/get_rank_slate042.php??level=1");
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
      ++(answer && answer->status == 200 ? answered : failed);
      if (ms > slowestMs) slowestMs = ms;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });

  // 10 MB announced: refused on the length, before the body is read.
  const auto start = std::chrono::steady_clock::now();
  RawResponse big = RawHttp(server->Port(),
                            "POST /Rank/Slate042/slate042.php HTTP/1.1\r\nHost: x\r\nContent-Type: "
                            "application/x-www-form-urlencoded\r\nContent-Length: 10485760\r\n\r\nid=9&score=1&level=1&proof=" +
                                std::string(60000, 'A'));
  EXPECT_EQ(big.status, 413);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

  const std::vector<std::pair<std::string, std::string>> cases = {
      {"bomb", "inflates past 4194304 bytes"},
      {"long-game", "game of 36000 s, over 3600"},
      {"tap-every-frame", "3600 taps in 60"},
      {"paused", "paused for 3636 s, over 600"},
  };
  for (const auto& [kind, reason] : cases) {
    const auto posted = std::chrono::steady_clock::now();
    std::string answer = Forge(*server, "9", kind, 10);
    // Refused by the front's decoder: no worker ever sees it.
    EXPECT_EQ(answer.substr(0, 12), "200 rejected") << kind << ": " << answer;
    UploadRow row = Settled(*server, "9", std::chrono::seconds(20));
    const auto cost = std::chrono::steady_clock::now() - posted;
    EXPECT_EQ(row.status, "rejected") << kind;
    EXPECT_EQ(row.reason.substr(0, reason.size()), reason) << kind;
    EXPECT_LT(cost, std::chrono::seconds(10)) << kind;
    RecordProperty(kind + "_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(cost).count()));
  }
  done = true;
  other.join();
  EXPECT_GT(answered, 0);
  EXPECT_EQ(failed, 0);
  EXPECT_LT(slowestMs, 2000);
  EXPECT_EQ(ListOf(*server), List{});
}

// Jobs still waiting when the server stops stay pending in the store, and the next start
// replays them: none is lost.
TEST_P(VerificationTest, PendingReplaysSurviveARestart) {
  if (GetParam() != Backend::Sqlite) GTEST_SKIP() << "with Redis the stream keeps the jobs";
  auto server = Start({"--replay-workers", "1"});
  const std::vector<std::string> ids = {"21", "22", "23", "24"};
  for (const std::string& id : ids) EXPECT_EQ(Forge(*server, id, "none", Game().score).substr(0, 11), "200 pending");
  EXPECT_EQ(server->Stop(SIGTERM), 0);
  server = Start({"--replay-workers", "1"});
  for (const std::string& id : ids) EXPECT_EQ(Settled(*server, id).status, "verified") << id;
}

INSTANTIATE_TEST_SUITE_P(Stores, VerificationTest, ::testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const auto& info) { return BackendName(info.param); });

// ---- the sandbox of one replay worker ----------------------------------------------------

SandboxSettings Sandbox(std::chrono::milliseconds deadline) {
  SandboxSettings settings;
  settings.program = ORBIT_SERVER_BIN;
  settings.assetsDir = AssetsDir();
  settings.deadline = deadline;
  return settings;
}

TEST(ReplaySandbox, ReplaysARealGameAndKeepsItsWorker) {
  ReplaySandbox sandbox(Sandbox(std::chrono::seconds(60)));
  for (int i = 0; i < 2; ++i) {
    ReplayOutcome outcome = sandbox.Run(Game().bytes);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(outcome.score, Game().score);
    EXPECT_GT(outcome.peakRssKb, 0);
  }
  EXPECT_GT(sandbox.WorkerPid(), 0);
}

// A worker past its deadline is killed and the replay ends in "timeout"; one that died
// ends its job with the way it died. The next replay gets a fresh worker either way.
TEST(ReplaySandbox, TimeoutAndADeadWorkerEndTheJobWithTheReasonAndAFreshWorkerFollows) {
  ReplaySandbox hurried(Sandbox(std::chrono::milliseconds(1)));
  ReplayOutcome late = hurried.Run(Game().bytes);
  EXPECT_FALSE(late.ok);
  EXPECT_EQ(late.error, "timeout") << Game().bytes.size();
  EXPECT_EQ(hurried.WorkerPid(), -1);

  ReplaySandbox sandbox(Sandbox(std::chrono::seconds(60)));
  ASSERT_TRUE(sandbox.Run(Game().bytes).ok);
  const pid_t first = sandbox.WorkerPid();
  kill(first, SIGKILL);
  ReplayOutcome lost = sandbox.Run(Game().bytes);
  EXPECT_FALSE(lost.ok);
  EXPECT_EQ(lost.error, "replay worker died (signal 9)");
  ReplayOutcome again = sandbox.Run(Game().bytes);
  EXPECT_TRUE(again.ok) << again.error;
  EXPECT_NE(sandbox.WorkerPid(), first);
}

// Scratch folders under a temporary folder of the test's own: "orbit-replay-*" ones found there.
std::vector<std::string> ReplayFolders(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with("orbit-replay-")) found.push_back(entry.path().string());
  }
  return found;
}

// A worker killed mid-replay, or past its deadline, leaves no scratch folder behind; a folder
// whose owner was killed is removed by the next sandbox.
TEST(ReplaySandbox, NoScratchFolderOutlivesItsWorker) {
  TempDir tmp;
  const char* before = std::getenv("TMPDIR");
  const std::string saved = before ? before : "";
  setenv("TMPDIR", tmp.Path().c_str(), 1);
  {
    ReplaySandbox sandbox(Sandbox(std::chrono::seconds(60)));
    ASSERT_TRUE(sandbox.Run(Game().bytes).ok);
    const pid_t worker = sandbox.WorkerPid();
    std::atomic<bool> done = false;
    ReplayOutcome lost;
    std::thread replay([&] {
      lost = sandbox.Run(Game().bytes);
      done = true;
    });
    // Mid-replay: the replay's own folder ("orbit-replay-XXXXXX") is there.
    bool seen = false;
    for (int i = 0; i < 2000 && !seen && !done; ++i) {
      for (const std::string& folder : ReplayFolders(tmp.Path()))
        seen = seen || std::filesystem::path(folder).filename().string().size() == std::string("orbit-replay-XXXXXX").size();
      if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(worker, SIGKILL);
    replay.join();
    EXPECT_TRUE(seen) << "the replay ended before its folder was seen";
    EXPECT_EQ(lost.error, "replay worker died (signal 9)");
    EXPECT_EQ(ReplayFolders(tmp.Path()), std::vector<std::string>{});

    ReplaySandbox hurried(Sandbox(std::chrono::milliseconds(50)));
    EXPECT_EQ(hurried.Run(Game().bytes).error, "timeout");
    EXPECT_EQ(ReplayFolders(tmp.Path()), std::vector<std::string>{});
  }
  // An owner that is gone (a reaped child's id) and one that runs (ours).
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const auto orphan = tmp.Path() / ("orbit-replay-" + std::to_string(gone) + "-AbCdEf");
  const auto live = tmp.Path() / ("orbit-replay-" + std::to_string(getppid()) + "-AbCdEf");
  std::filesystem::create_directories(orphan / "orbit-replay-x");
  std::filesystem::create_directories(live);
  { ReplaySandbox next(Sandbox(std::chrono::seconds(60))); }
  EXPECT_FALSE(std::filesystem::exists(orphan));
  EXPECT_TRUE(std::filesystem::exists(live));
  if (before) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
}

TEST(ReplaySandbox, AWorkerThatCannotStartIsAReasonNotAHang) {
  SandboxSettings settings = Sandbox(std::chrono::seconds(5));
  settings.program = "/nonexistent/orbitleap-server";
  ReplaySandbox sandbox(settings);
  ReplayOutcome outcome = sandbox.Run(Game().bytes);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.error, "replay worker exited with status 127");
}

}  // namespace
}  // namespace orbit::server::testing
