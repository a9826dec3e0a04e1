// The rank requests against hostile loopback servers: a redirect to another host is never
// followed (the score and the player's id stay here), and an answer past the rank list's
// size cap ends the request at once instead of being read on.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "vrellib/GameData.h"
#include "vrellib/Helper.h"
#include "vrellib/RankList.h"
#include "vrellib/ServiceRun.h"

using engine::LogCapture;
using vrel::Helper;
using vreltest::ServiceRun;

namespace {

struct Starter : engine::Component {
  ENGINE_COMPONENT(Starter)
};

// A cpp-httplib server on a free loopback port, run on its own thread.
struct LoopbackServer {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  void Start() {
    // One request a connection: stopping then never waits out a kept-alive one.
    server.set_keep_alive_max_count(1);
    port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    thread = std::thread([this] { server.listen_after_bind(); });
    for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(server.is_running());
  }
  ~LoopbackServer() {
    server.stop();
    if (thread.joinable()) thread.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

class RankRequests : public testing::Test {
 protected:
  void SetUp() override {
    run.host().AttachTo(harness.engine());
    starter = harness.engine().CreateGameObject("starter")->AddComponent<Starter>();
  }
  // Frames until the routine has ended or the wall-clock bound has passed; true when ended.
  bool RunUntilDone(engine::RoutineHandle routine, std::chrono::seconds bound = std::chrono::seconds(10)) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (engine::IsRoutineRunning(routine) && std::chrono::steady_clock::now() < until) {
      harness.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return !engine::IsRoutineRunning(routine);
  }

  engine::Harness harness;
  ServiceRun run;
  Starter* starter = nullptr;
};

struct RedirectCase {
  const char* name;
  int status;
  bool upload;
};

class RankRedirect : public RankRequests, public testing::WithParamInterface<RedirectCase> {};

// The rank server points elsewhere; the other host must see nothing and its list must not
// be taken, nor an upload counted as done.
TEST_P(RankRedirect, IsAFailedRequestAndNothingReachesTheOtherHost) {
  const RedirectCase& c = GetParam();
  std::atomic<int> elsewhere = 0;
  LoopbackServer other;
  other.server.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
    ++elsewhere;
    res.set_content(R"([{"id":"thief","score":999}])", "application/json");
  });
  other.server.Post(".*", [&](const httplib::Request&, httplib::Response& res) {
    ++elsewhere;
    res.set_content("ok", "text/plain");
  });
  other.Start();
  LoopbackServer rank;
  auto redirect = [&](const httplib::Request& req, httplib::Response& res) {
    res.status = c.status;
    res.set_header("Location", other.Url(req.path));
  };
  rank.server.Get(".*", redirect);
  rank.server.Post(".*", redirect);
  rank.Start();

  LogCapture log;
  bool called = false;
  const std::string url = rank.Url("/Rank/up.php");
  engine::RoutineHandle routine =
      c.upload ? starter->StartCoroutine(Helper::UpLoadRank(url, 1, 5, "proof", [&] { called = true; }))
               : starter->StartCoroutine(Helper::GetRankInfo(url, 1, [&](const std::string&) { called = true; }));
  ASSERT_TRUE(RunUntilDone(routine));
  EXPECT_FALSE(called);
  EXPECT_EQ(elsewhere, 0);
  const std::string line = c.upload ? "rank: upload failed: redirect " : "rank: query failed: redirect ";
  EXPECT_TRUE(log.Contains(line + std::to_string(c.status) + " refused")) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Hostile, RankRedirect,
                         testing::Values(RedirectCase{"Query302", 302, false}, RedirectCase{"Query307", 307, false},
                                         RedirectCase{"Query301", 301, false}, RedirectCase{"Upload307", 307, true},
                                         RedirectCase{"Upload308", 308, true}, RedirectCase{"Upload303", 303, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A quarter megabyte and a bit, then the server holds the connection open: the request ends
// on the cap, long before the transfer or its timeout would.
TEST_F(RankRequests, AnAnswerPastTheCapEndsTheQueryAtOnce) {
  std::atomic<bool> release = false;
  LoopbackServer rank;
  rank.server.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/json", [&](size_t offset, httplib::DataSink& sink) {
      if (offset <= vrel::RankList::kMaxTextBytes) {
        const std::string chunk(64 * 1024, ' ');
        return sink.write(chunk.data(), chunk.size());
      }
      for (int i = 0; i < 20000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      sink.done();
      return true;
    });
  });
  rank.Start();
  LogCapture log;
  bool called = false;
  engine::RoutineHandle routine = starter->StartCoroutine(
      Helper::GetRankInfo(rank.Url("/get_rank.php"), 1, [&](const std::string&) { called = true; }));
  const bool ended = RunUntilDone(routine, std::chrono::seconds(8));
  release = true;
  EXPECT_TRUE(ended) << "the query read on past the cap";
  EXPECT_FALSE(called);
  EXPECT_TRUE(log.Contains("rank: query failed: body over limit " + std::to_string(vrel::RankList::kMaxTextBytes)))
      << log.Text();
}

// The first ticket request has tied the id to the install key on the server, but its answer
// has not told the game yet: the upload without the key is refused, and sent once more with
// it. A server that takes the upload without the key sees it once.
TEST_F(RankRequests, AnUploadRefusedForItsMissingKeyGoesAgainWithIt) {
  for (bool holdsKey : {true, false}) {
    SCOPED_TRACE(holdsKey ? "the server holds the id to a key" : "the server knows no key");
    std::vector<std::string> bodies;
    std::mutex mutex;
    LoopbackServer rank;
    rank.server.Post(".*", [&](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      bodies.push_back(req.body);
      res.status = holdsKey && req.body.find("&key=") == std::string::npos ? 403 : 200;
      res.set_content("ok", "text/plain");
    });
    rank.Start();
    bool called = false;
    engine::RoutineHandle routine =
        starter->StartCoroutine(Helper::UpLoadRank(rank.Url("/Rank/up.php"), 1, 5, "proof", [&] { called = true; }));
    ASSERT_TRUE(RunUntilDone(routine));
    EXPECT_TRUE(called);
    std::lock_guard lock(mutex);
    ASSERT_EQ(bodies.size(), holdsKey ? 2u : 1u);
    EXPECT_EQ(bodies[0].find("&key="), std::string::npos) << bodies[0];
    if (holdsKey) {
      const std::string key = "&key=" + vrel::GameData::GetInstance()->GetInstallKey() + "&";
      EXPECT_NE(bodies[1].find(key), std::string::npos) << bodies[1];
    }
  }
}

}  // namespace
