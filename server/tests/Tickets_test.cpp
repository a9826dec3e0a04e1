// Game tickets against real servers on both stores: a proof verifies only on a ticket of the
// uploader's own, once, on the ticket's seed, within its life; an id's install key, once
// seen, is needed for everything that id does.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "support/RankServerProcess.h"
#include "support/RecordedGame.h"
#include "support/Uploads.h"

namespace orbit::server::testing {
namespace {

using List = std::vector<std::pair<std::string, long long>>;

const RecordedGame& Game() { return SharedGame(); }

class TicketsTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    backend_ = std::make_unique<BackendFixture>(GetParam());
    if (!backend_->SkipReason().empty()) GTEST_SKIP() << backend_->SkipReason();
    ASSERT_GT(Game().score, 0);
    record_ = WriteFile(backend_->Folder(), "game.olr", Game().bytes);
  }
  std::unique_ptr<RankServerProcess> Start(std::vector<std::string> extra = {}) {
    extra.insert(extra.end(), {"--rate-limit", "off", "--cache-ms", "0", "--assets", AssetsDir(), "--fixed-ticket-seed",
                               std::to_string(Game().gameSeed), "--verified-only"});
    return backend_->StartServer(extra);
  }
  std::string Forge(RankServerProcess& server, const std::string& id, const std::string& kind, const std::string& ticket,
                    long long score = -1, const std::string& key = "") {
    return ForgeUpload(server.Port(), id, record_, kind, score < 0 ? Game().score : score, backend_->Folder() / "forge.log",
                       ticket, key);
  }

  std::unique_ptr<BackendFixture> backend_;
  std::filesystem::path record_;
};

TEST_P(TicketsTest, AProofVerifiesOnceForItsOwnPlayerOnTheTicketsSeed) {
  auto server = Start();
  const long long score = Game().score;
  const IssuedTicket mine = TicketFor(*server, "111");
  ASSERT_EQ(mine.status, 200) << mine.body;
  EXPECT_EQ(mine.seed, Game().gameSeed);
  EXPECT_EQ(Forge(*server, "111", "none", mine.text).substr(0, 11), "200 pending");
  EXPECT_EQ(Settled(*server, "111").status, "verified") << Settled(*server, "111").reason;

  struct Case {
    std::string id, kind, ticketOf, answer;
  };
  const std::vector<Case> cases = {
      {"222", "none", "111", "ticket belongs to another player"},  // one proof, another id
      {"111", "score", "111", "ticket used"},                       // the same ticket again, above the best
      {"444", "seed", "444", "seed is not the ticket's"},          // a layout of the uploader's choosing
  };
  for (const Case& c : cases) {
    const std::string ticket = c.ticketOf == "111" ? mine.text : TicketFor(*server, c.ticketOf).text;
    std::string answer = Forge(*server, c.id, c.kind, ticket);
    EXPECT_NE(answer.find("200 rejected"), std::string::npos) << c.id << ": " << answer;
    EXPECT_NE(answer.find(": " + c.answer), std::string::npos) << c.id << ": " << answer;
    EXPECT_EQ(Settled(*server, c.id).reason, c.answer) << c.id;
  }
  // A home-made game on its own seed, no ticket: kept unverified, served nowhere here.
  EXPECT_EQ(Forge(*server, "333", "seed", ""), "200 unverified: no ticket");
  // A ticket that is not ours.
  std::string forged = TicketFor(*server, "555").text;
  forged[forged.size() - 1] = forged.back() == '0' ? '1' : '0';
  EXPECT_NE(Forge(*server, "555", "none", forged).find("ticket not issued by this server"), std::string::npos);
  EXPECT_EQ(ListOf(*server), (List{{"111", score}}));
}

// At or below the player's verified best a proof changes nothing anyone sees: answered at
// once, never replayed (a replay would have found the claimed score false).
TEST_P(TicketsTest, AnUploadNoBetterThanTheVerifiedBestIsNotReplayed) {
  auto server = Start();
  ASSERT_EQ(Forge(*server, "7", "none", TicketFor(*server, "7").text).substr(0, 11), "200 pending");
  ASSERT_EQ(Settled(*server, "7").status, "verified");
  for (long long claimed : {Game().score, Game().score - 1}) {
    const auto posted = std::chrono::steady_clock::now();
    std::string answer = Forge(*server, "7", "none", TicketFor(*server, "7").text, claimed);
    EXPECT_EQ(answer.substr(0, 14), "200 not needed") << answer;
    UploadRow row = UploadsOf(*server, "7").front();
    EXPECT_EQ(row.status, "not needed");
    EXPECT_EQ(row.score, claimed);
    RecordProperty("not_needed_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                         std::chrono::steady_clock::now() - posted)
                                                         .count()));
  }
  EXPECT_EQ(ListOf(*server), (List{{"7", Game().score}}));
}

// The server's clock runs on: a ticket past its life is refused, and so is one issued after
// the recorded game must have begun (no slack, a game of half a minute, a fresh ticket).
TEST_P(TicketsTest, ATicketOutsideItsTimeIsRefused) {
  auto server = Start({"--ticket-life-s", "1", "--ticket-slack-s", "0"});
  EXPECT_NE(Forge(*server, "8", "none", TicketFor(*server, "8").text).find(": ticket issued after the game began"),
            std::string::npos);
  const IssuedTicket old = TicketFor(*server, "9");
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_NE(Forge(*server, "9", "none", old.text).find(": ticket expired"), std::string::npos);
  EXPECT_EQ(ListOf(*server), List{});
}

TEST_P(TicketsTest, AnIdsFirstKeyIsNeededFromThenOn) {
  auto server = Start();
  const std::string key = "0123456789abcdef0123456789abcdef";
  const std::string other = "fedcba9876543210fedcba9876543210";
  const IssuedTicket ticket = TicketFor(*server, "42", key);
  ASSERT_EQ(ticket.status, 200) << ticket.body;
  EXPECT_EQ(TicketFor(*server, "42", other).status, 403);
  EXPECT_EQ(TicketFor(*server, "42").status, 403);
  EXPECT_EQ(Forge(*server, "42", "none", ticket.text, -1, other), "403 wrong key for this id");
  EXPECT_EQ(server->Upload("42", 999)->status, 403);  // the three-field form, without the key
  EXPECT_TRUE(UploadsOf(*server, "42").empty());
  const std::string answer = Forge(*server, "42", "none", ticket.text, -1, key);
  EXPECT_EQ(answer.substr(0, 11), "200 pending") << answer;
  EXPECT_EQ(Settled(*server, "42").status, "verified");
  // An id never seen with a key goes on as before.
  EXPECT_EQ(server->Upload("43", 5)->status, 200);
  EXPECT_EQ(TicketFor(*server, "43").status, 200);
  EXPECT_EQ(ListOf(*server), (List{{"42", Game().score}}));
}

// The pids of the server's own child processes (its replay workers).
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> pids;
  // Each thread's children are listed under that thread.
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(parent) + "/task")) {
    std::ifstream list(task.path() / "children");
    for (pid_t pid = 0; list >> pid;) pids.push_back(pid);
  }
  return pids;
}

// An upload turned away because the replay queue had no room has not spent its ticket: the
// player's retry of the same game, once there is room, verifies. SQLite: the one worker held
// stopped while one address fills its share of the queue. Redis: the stream's byte count set
// to its cap, as 256 MiB of waiting proofs would leave it.
TEST_P(TicketsTest, AnUploadRefusedForWantOfRoomKeepsItsTicket) {
  auto server = Start({"--replay-workers", "1", "--replay-timeout-ms", "120000"});
  const IssuedTicket ticket = TicketFor(*server, "77");
  ASSERT_EQ(ticket.status, 200) << ticket.body;
  std::string redisCli;
  std::vector<pid_t> workers;
  if (GetParam() == Backend::Redis) {
    auto cli = FindProgram("redis-cli");
    ASSERT_TRUE(cli);
    const std::string url = backend_->StoreArgs().at(1);  // redis://127.0.0.1:PORT/0
    const std::string port = url.substr(url.rfind(':') + 1, url.rfind('/') - url.rfind(':') - 1);
    redisCli = cli->string() + " -p " + port + " ";
    ASSERT_EQ(std::system((redisCli + "SET orbitleap:replays:bytes 268435456 >/dev/null").c_str()), 0);
  } else {
    // The worker starts with its first job.
    auto fill = [&](int n) {
      const std::string id = std::to_string(1000 + n);
      return Forge(*server, id, "none", TicketFor(*server, id).text);
    };
    ASSERT_EQ(fill(0).substr(0, 11), "200 pending");
    for (int i = 0; i < 100 && workers.empty(); ++i) {
      workers = ChildrenOf(server->Pid());
      if (workers.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(workers.empty());
    for (pid_t pid : workers) ASSERT_EQ(kill(pid, SIGSTOP), 0);
    // The address's 100 waiting, and perhaps one in the stopped worker's hands.
    std::string answer;
    for (int n = 1; n < 150 && answer.substr(0, 3) != "503"; ++n) answer = fill(n);
    ASSERT_EQ(answer, "503 too many replays waiting from this address");
  }
  const std::string refused = Forge(*server, "77", "none", ticket.text);
  EXPECT_EQ(refused.substr(0, 3), "503") << refused;
  EXPECT_TRUE(UploadsOf(*server, "77").empty());
  if (GetParam() == Backend::Redis) {
    ASSERT_EQ(std::system((redisCli + "SET orbitleap:replays:bytes 0 >/dev/null").c_str()), 0);
  } else {
    for (pid_t pid : workers) kill(pid, SIGCONT);
  }
  // The address's share frees as the worker takes jobs again.
  std::string answer = refused;
  for (int tries = 0; tries < 300 && answer.substr(0, 3) == "503"; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    answer = Forge(*server, "77", "none", ticket.text);
  }
  EXPECT_EQ(answer.substr(0, 11), "200 pending") << answer;
  EXPECT_EQ(Settled(*server, "77", std::chrono::seconds(120)).status, "verified");
  // Spent now: the same game once more is refused.
  EXPECT_NE(Forge(*server, "77", "score", ticket.text).find(": ticket used"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Stores, TicketsTest, ::testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const auto& info) { return BackendName(info.param); });

}  // namespace
}  // namespace orbit::server::testing
