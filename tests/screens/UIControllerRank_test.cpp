// The world rank against a real orbitleap-server started by each test, and against scripted
// servers for the answers no real server gives (empty bodies, broken JSON, errors, silence).
#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/ArrowController.h"
#include "play/GameManager.h"
#include "play/LastGameRecord.h"
#include "play/ScoreManager.h"
#include "progress/GameData.h"
#include "screens/RankController.h"
#include "screens/ScreensFixture.h"
#include "screens/WorldStanding.h"
#include "services/RankAddress.h"
#include "support/RankServerRun.h"
#include "support/ScriptedHttpServer.h"
#include "vrellib/GameData.h"
#include "vrellib/GameIO.h"
#include "vrellib/RankList.h"

using enginetest::RankServerRun;
using enginetest::ScriptedHttpServer;
using Reply = enginetest::ScriptedHttpServer::Reply;
using State = orbit::GameManager::State;

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr const char* kPlayer = "2024_01_02_03_04_05";
constexpr const char* kQueryTarget = "/Rank/Slate042/get_rank_slate042.php??level=1";
constexpr const char* kUploadTarget = "/Rank/Slate042/slate042.php";
constexpr const char* kTicketTarget = "/Rank/Slate042/ticket";
constexpr const char* kStandingPath = "/Rank/Slate042/standing?";

// The rank requests in order, without the ticket requests the game makes beside them; those
// must all go to the ticket path with the player's id.
std::vector<ScriptedHttpServer::Request> RankRequests(const ScriptedHttpServer& server) {
  std::vector<ScriptedHttpServer::Request> out;
  for (const auto& r : server.Requests()) {
    if (r.target.starts_with(kStandingPath)) continue;  // the standing after a refresh: its own tests
    if (r.target == kTicketTarget) {
      EXPECT_EQ(r.method, "POST");
      EXPECT_NE(r.body.find(std::string("id=") + kPlayer), std::string::npos) << r.body;
    } else {
      out.push_back(r);
    }
  }
  return out;
}

// The list queries among the GETs (the standing asked after a refresh left aside).
size_t RankGets(const ScriptedHttpServer& server) {
  size_t n = 0;
  for (const auto& r : server.Requests()) n += r.method == "GET" && !r.target.starts_with(kStandingPath);
  return n;
}

// The assertion returns from this helper only; a refused upload marks the test as failed, but its
// body goes on.
void Upload(const RankServerRun& server, const std::string& id, int score) {
  httplib::Client client("127.0.0.1", server.Port());
  auto result = client.Post(kUploadTarget, "id=" + id + "&score=" + std::to_string(score) + "&level=1",
                            "application/x-www-form-urlencoded");
  ASSERT_TRUE(result && result->status == 200) << "seed upload refused";
}

// The search resumes one character after the last match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Takes a test through the life of a rank. Open starts the scene, which sends its first query by
// itself; can_show_rank turns true once that list is accepted. EndGame sets off the refresh, an
// upload followed by a second query, and a full-size rank button marks its success. Answers come
// in from a server in wall time, so tests wait for them with StepUntil and use StepSeconds for
// animations.
class RankTest : public screenstest::ScreensTest {
 protected:
  ~RankTest() override {
    // The address override and both stores are static and would outlive the test, so they are put
    // back here for the next one.
    orbit::RankAddress::SetOverride("");
    orbit::GameData::rank_info.reset();
    vrel::GameData::rank_info.reset();
    vrel::GameData::ResetInstance();
  }
  // The main scene of a player with the test's id, asking the server at base.
  void Open(const std::string& base) {
    vrel::GameIO::SetString("user_id", kPlayer);
    vrel::GameData::ResetInstance();
    orbit::GameData::ResetInstance();
    orbit::GameData::rank_info.reset();
    vrel::GameData::rank_info.reset();
    ASSERT_TRUE(orbit::RankAddress::SetOverride(base));
    // Loading comes last because the scene asks for the rank as it starts: the player's id, the
    // emptied stores and the address must be in place by then.
    Load();
  }
  // Frames until done() holds; the server answers in wall time, so each frame waits a little.
  bool StepUntil(const std::function<bool()>& done, double wallSeconds = 15) {
    // The limit is in wall time, while each pass adds 1/60 s of game time and sleeps at least 1
    // ms. Game time can therefore run far ahead: a wait of 60 ms may play up to 60 frames, one
    // second of the game. A condition that already holds steps no frame at all.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      h.Step(kDt);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  void StepSeconds(float seconds) {
    // A part of a frame counts as a whole one: 0.01 s still steps one frame of 1/60 s.
    for (float t = 0; t < seconds; t += kDt) h.Step(kDt);
  }
  // The text's parent is what gets shown and hidden, so visibility is read there and not on the
  // text. activeSelf looks at this object's own switch and ignores its parents.
  engine::GameObject* Badge() const { return ui->hud_rank_info->transform().parent()->gameObject(); }
  bool BadgeShown() const { return Badge()->activeSelf(); }
  std::string BadgeText() const { return ui->hud_rank_info->text; }
  // The button is hidden by its scale, not by being switched off: 0 is hidden, 1 is fully grown.
  float RankButtonScale() const { return ui->rank_btn->transform().localScale().x; }
  // The score as the game reached it: the live rank follows it in a frame, then the crash.
  void EndGame(int points) {
    scene.scoreManager->_currentScore = points;
    h.Step(kDt);
    scene.gameManager->SetGameState(State::Failed);
  }
  // The game-over screen is up and the refresh has had its chance.
  void ToGameOver(int points) {
    EndGame(points);
    StepSeconds(1.6f);
  }
};

// ---- the requests as the server gets them ----------------------------------------------

TEST_F(RankTest, QueryAndUploadArriveAsTheServerExpects) {
  ScriptedHttpServer server([](const ScriptedHttpServer::Request& r) {
    return Reply{.body = r.method == "GET" ? "[]" : "ok"};
  });
  Open(server.BaseUrl());
  ASSERT_TRUE(StepUntil([&] { return ui->can_show_rank; }));
  EndGame(37);
  ASSERT_TRUE(StepUntil([&] { return RankGets(server) == 2 && RankButtonScale() == 1; }));

  const auto requests = RankRequests(server);
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].method, "GET");
  // Two question marks in a row: the query path ends in one and the format adds another.
  EXPECT_EQ(requests[0].target, kQueryTarget);
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].target, kUploadTarget);
  EXPECT_EQ(requests[1].contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[1].body, "id=2024_01_02_03_04_05&score=37&level=1");
  EXPECT_EQ(requests[2].target, kQueryTarget);
}

// The last game's record goes after the three fields as "proof", in base64url without
// padding; the fields before it are as a server without proofs knows them.
TEST_F(RankTest, TheLastGamesRecordGoesUpAsAProofAfterTheThreeFields) {
  ScriptedHttpServer server([](const ScriptedHttpServer::Request& r) {
    return Reply{.body = r.method == "GET" ? "[]" : "ok"};
  });
  orbit::LastGameRecord::Set(std::string("\x01\xfb\xff\xfe", 4));
  Open(server.BaseUrl());
  ASSERT_TRUE(StepUntil([&] { return ui->can_show_rank; }));
  EndGame(37);
  ASSERT_TRUE(StepUntil([&] { return RankRequests(server).size() == 2; }));
  orbit::LastGameRecord::Clear();
  const auto requests = RankRequests(server);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].body, "id=2024_01_02_03_04_05&score=37&level=1&proof=Afv__g");
}

// After the refresh the game asks for the player's standing. A server without the request
// (404), or one whose answer is no standing, changes nothing on the game-over screen; a
// standing shows the world line and readies the rank panel's second page.
TEST_F(RankTest, TheStandingAfterTheRefreshShowsOnlyWhenTheServerHasIt) {
  struct Case {
    const char* name;
    Reply standing;
    const char* line;  // empty: the world line stays hidden
  };
  const std::vector<Case> cases{
      {"old server", Reply{.status = 404, .body = "not found\n"}, ""},
      {"not a standing", Reply{.body = "[]"}, ""},
      {"rank past the board", Reply{.body = R"({"rank":9,"of":3,"score":37,"around":[]})"}, ""},
      {"standing", Reply{.body = R"({"rank":1234,"of":56789,"score":37,"around":[{"rank":1234,"id":"x","score":37}]})"},
       "World #1,234 of 56,789 · top 3 %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orbit::WorldStanding::Latest().reset();
    ScriptedHttpServer server([&](const ScriptedHttpServer::Request& r) {
      if (r.target.starts_with(kStandingPath)) return c.standing;
      return Reply{.body = r.method == "GET" ? R"([{"id":"1","score":30}])" : "ok"};
    });
    Open(server.BaseUrl());
    ASSERT_TRUE(StepUntil([&] { return ui->can_show_rank; }));
    ToGameOver(37);
    ASSERT_TRUE(StepUntil([&] { return server.Requests().back().target.starts_with(kStandingPath); }));
    const auto requests = server.Requests();
    EXPECT_EQ(requests.back().target, std::string(kStandingPath) + "level=1&id=" + kPlayer);
    StepSeconds(0.5f);
    EXPECT_EQ(RankRequests(server).size(), 3u) << "the rank requests changed";
    EXPECT_TRUE(ui->curentRankText->gameObject()->activeSelf());
    EXPECT_EQ(ui->curentRankText->text, "Rank:1");
    EXPECT_EQ(ui->worldRankText->gameObject()->activeSelf(), *c.line != 0);
    EXPECT_EQ(orbit::WorldStanding::Latest().has_value(), *c.line != 0);
    if (*c.line) EXPECT_EQ(ui->worldRankText->text, c.line);
    ui->OnClickRank();
    StepSeconds(0.2f);
    auto* panel = ui->RankScreen->GetComponent<orbit::RankController>();
    EXPECT_EQ(panel->page_btn->activeSelf(), *c.line != 0) << "the Around me button";
    panel->OnClickClose();
    StepSeconds(0.6f);
  }
  orbit::WorldStanding::Latest().reset();
}

TEST_F(RankTest, RealServerKeepsTheUploadAndTheRefreshFillsBothStores) {
  RankServerRun server;
  Upload(server, "2000_01_01_00_00_00", 30);
  Open(server.BaseUrl());
  ASSERT_TRUE(StepUntil([&] { return ui->can_show_rank; }));
  EXPECT_EQ(BadgeText(), "100");  // a score of 0 below the only entry
  EXPECT_FALSE(vrel::GameData::rank_info.has_value());

  EndGame(37);
  ASSERT_TRUE(StepUntil([&] { return vrel::GameData::rank_info.has_value(); }));
  auto list = vrel::RankList::Parse(*vrel::GameData::rank_info);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].id, kPlayer);
  EXPECT_EQ((*list)[0].score, 37);
  ASSERT_TRUE(StepUntil([&] { return RankButtonScale() == 1; }));
  // The rank panel's store takes the newest list too, the one with the score just uploaded.
  EXPECT_EQ(vrel::RankList::Parse(*orbit::GameData::rank_info)->size(), 2u);
  // The game-over rank line shows the rank the game ended on.
  EXPECT_EQ(ui->curentRankText->text, "Rank:1");
  EXPECT_EQ(vrel::GameIO::GetInt("best_rank", 100), 1);
}

// ---- the live rank --------------------------------------------------------------------

struct LiveRankCase {
  const char* name;
  std::vector<int> scores;  // uploaded by distinct players, in this order
  int points;
  const char* shown;
};

class LiveRankTest : public RankTest, public ::testing::WithParamInterface<LiveRankCase> {};

TEST_P(LiveRankTest, BadgeShowsThePlaceTheScoreHolds) {
  const LiveRankCase& c = GetParam();
  RankServerRun server;
  // Counting from 10 gives every upload an id of its own, ending in 10, 11 and so on, so that no
  // entry replaces another.
  for (size_t i = 0; i < c.scores.size(); ++i) Upload(server, "1000_00_00_00_00_" + std::to_string(10 + i), c.scores[i]);
  Open(server.BaseUrl());
  ASSERT_TRUE(StepUntil([&] { return ui->can_show_rank; }));
  // The score is set directly, without playing for it; the frame after it brings the badge and
  // now_rank up to date.
  scene.scoreManager->_currentScore = c.points;
  h.Step(kDt);
  EXPECT_TRUE(BadgeShown());
  EXPECT_EQ(BadgeText(), c.shown);
  EXPECT_EQ(ui->now_rank, std::stoi(c.shown));
}

// The place is one more than the number of entries with a higher score, so a tie shares the better
// place: 35 against 50, 40, 30 has two above it and is 3rd, and 37 against 37, 20 is 1st. A score
// below every entry does not follow this count: 0 against 10, 5 shows 100, not 3, and an empty
// list shows 100 too.
INSTANTIATE_TEST_SUITE_P(
    RealServer, LiveRankTest,
    ::testing::Values(LiveRankCase{"TieWithFirstTakesFirst", {37, 20}, 37, "1"},
                      LiveRankCase{"ZeroAgainstLastZero", {10, 5, 0}, 0, "3"},
                      LiveRankCase{"ZeroBelowEveryEntry", {10, 5}, 0, "100"},
                      LiveRankCase{"EmptyList", {}, 0, "100"},
                      LiveRankCase{"BetweenEntries", {50, 40, 30}, 35, "3"},
                      LiveRankCase{"AboveAll", {50, 40}, 60, "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RankTest, LiveRankFollowsTheScoreAndHidesUntilTheNextList) {
  RankServerRun server;
  Upload(server, "1000_00_00_00_00_01", 30);
  Upload(server, "1000_00_00_00_00_02", 10);
  Open(server.BaseUrl());
  ASSERT_TRUE(StepUntil([&] { return ui->can_show_rank; }));
  std::vector<std::string> shown;
  // Against 30 and 10: 0 is below both and shows 100, 10 ties with the second, 11 still has 30
  // above it, 30 ties with the first, and 31 beats it.
  for (int points : {0, 10, 11, 30, 31}) {
    scene.scoreManager->_currentScore = points;
    h.Step(kDt);
    shown.push_back(BadgeText());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"100", "2", "2", "1", "1"}));

  ToGameOver(31);
  ASSERT_TRUE(StepUntil([&] { return vrel::GameData::rank_info.has_value(); }));  // the upload is in
  // The wait above matters for the end of this test: a replay before the upload was in could fetch
  // a list without the player's 31.
  ui->PlayButtonPressed();
  // The replay asks again, and the badge waits for the new list.
  EXPECT_FALSE(ui->can_show_rank);
  ASSERT_TRUE(StepUntil([&] { return ui->can_show_rank; }));
  scene.scoreManager->_currentScore = 15;
  h.Step(kDt);
  EXPECT_TRUE(BadgeShown());
  EXPECT_EQ(BadgeText(), "3");  // the player's 31 is in the new list, above 30 and 15
}

// ---- answers that are and are not a rank list ------------------------------------------

struct AnswerCase {
  const char* name;
  int status;
  std::string body;
  bool accepted;
  const char* shown;  // the badge when accepted
};

class RankAnswerTest : public RankTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RankAnswerTest, OnlyAListIsTaken) {
  const AnswerCase& c = GetParam();
  engine::LogCapture log;
  ScriptedHttpServer server([&](const auto&) { return Reply{.status = c.status, .body = c.body}; });
  Open(server.BaseUrl());
  // Either outcome ends the wait: an accepted list sets the flag, a refused one logs a line.
  // Waiting for the flag alone would run into the time limit in every refused case.
  ASSERT_TRUE(StepUntil([&] { return ui->can_show_rank || log.Contains("rank: query"); }));
  // A few more frames give a late change or a second log line the chance to show up before the
  // checks.
  StepSeconds(0.2f);
  EXPECT_EQ(ui->can_show_rank, c.accepted);
  EXPECT_EQ(BadgeShown(), c.accepted);
  if (c.accepted) {
    EXPECT_EQ(BadgeText(), c.shown);
    // The store keeps the answer's text exactly as received, not a parsed form. An empty store
    // would compare unequal here.
    EXPECT_EQ(orbit::GameData::rank_info, c.body);
  } else {
    EXPECT_FALSE(orbit::GameData::rank_info.has_value());
    EXPECT_EQ(Occurrences(log.Text(), "rank: query"), 1) << log.Text();
  }
}

// An empty array is a valid list with nobody in it, while an empty body is no list. A score given
// as a string is read as a number: "0" ties with the player's 0, hence place 1. In the last case
// the body alone would pass, so it is the status 500 that refuses it.
INSTANTIATE_TEST_SUITE_P(
    Scripted, RankAnswerTest,
    ::testing::Values(AnswerCase{"EmptyArray", 200, "[]", true, "100"},
                      AnswerCase{"EmptyBody", 200, "", false, ""},
                      AnswerCase{"UnbalancedQuotes", 200, R"([{"id":"a,"score":5}])", false, ""},
                      AnswerCase{"PlainText", 200, "rank list", false, ""},
                      AnswerCase{"ScoreAsNumericString", 200, R"([{"id":"a","score":"0"}])", true, "1"},
                      AnswerCase{"ListOnAnErrorPage", 500, R"([{"id":"a","score":0}])", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the refresh after a game ---------------------------------------------------------

TEST_F(RankTest, RankButtonGrowsOnlyAfterTheUploadAndTheQuery) {
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  int gets = 0;
  ScriptedHttpServer server([&](const ScriptedHttpServer::Request& r) {
    if (r.method == "POST") return Reply{.body = "ok"};
    return ++gets == 1 ? Reply{.body = "[]"} : Reply{.body = "[]", .gate = gate};
  });
  Open(server.BaseUrl());
  ASSERT_TRUE(StepUntil([&] { return ui->can_show_rank; }));
  ToGameOver(4);
  ASSERT_TRUE(StepUntil([&] { return RankGets(server) == 2; }));
  StepSeconds(1);
  EXPECT_EQ(RankButtonScale(), 0) << "the button grew before the query answered";
  release.set_value();
  ASSERT_TRUE(StepUntil([&] { return vrel::GameData::rank_info.has_value(); }));
  const double answered = engine::Time::timeAsDouble();
  ASSERT_TRUE(StepUntil([&] { return RankButtonScale() == 1; }));
  EXPECT_NEAR(engine::Time::timeAsDouble() - answered, 0.3, 0.05);
}

struct RefreshFailureCase {
  const char* name;
  Reply upload;
  Reply query;  // the refresh's query
  size_t gets;  // queries the server sees in all
};

class RefreshFailureTest : public RankTest, public ::testing::WithParamInterface<RefreshFailureCase> {};

TEST_P(RefreshFailureTest, RankButtonStaysHidden) {
  const RefreshFailureCase& c = GetParam();
  engine::LogCapture log;
  int gets = 0;
  ScriptedHttpServer server([&](const ScriptedHttpServer::Request& r) {
    if (r.method == "POST") return c.upload;
    return ++gets == 1 ? Reply{.body = "[]"} : c.query;
  });
  Open(server.BaseUrl());
  ASSERT_TRUE(StepUntil([&] { return ui->can_show_rank; }));
  ToGameOver(4);
  ASSERT_TRUE(StepUntil([&] { return log.Contains("rank: upload failed") || log.Contains("rank: query"); }));
  StepSeconds(1);
  EXPECT_EQ(RankButtonScale(), 0);
  EXPECT_EQ(RankGets(server), c.gets);
  EXPECT_FALSE(vrel::GameData::rank_info.has_value());
}

// When the upload is cut off, the refresh stops there: the server sees just the query from the
// start, and the query reply given in that row is not used. In the other two rows the upload
// succeeds and the second query is the one that fails.
INSTANTIATE_TEST_SUITE_P(
    Scripted, RefreshFailureTest,
    ::testing::Values(
        // No answer at all is a network failure: no query follows.
        RefreshFailureCase{"UploadCutOff", Reply{.kind = Reply::Kind::CloseMidBody, .body = "o"}, Reply{}, 1},
        RefreshFailureCase{"QueryAnswers500", Reply{.body = "ok"}, Reply{.status = 500, .body = "[]"}, 2},
        RefreshFailureCase{"QueryEmpty", Reply{.body = "ok"}, Reply{.body = ""}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- hostile and dead servers ----------------------------------------------------------

struct HostileCase {
  const char* name;
  // What the server does with uploads as well as queries, so the same fault also decides whether
  // the refresh gets as far as its query.
  Reply reply;      // to every request; none: nothing listens on the port
  bool down;
  bool answers;     // the request ends (and logs) within the test
  int refreshQueries;  // 1 when the upload ends in an answer, so the refresh asks too
};

class HostileServerTest : public RankTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileServerTest, GameRunsOnWithoutRankAndQueriesAgain) {
  const HostileCase& c = GetParam();
  engine::LogCapture log;
  std::unique_ptr<ScriptedHttpServer> server;
  std::string base;
  if (c.down) {
    base = "http://127.0.0.1:" + std::to_string(orbit::server::testing::FreeLoopbackPort()) + "/";
  } else {
    server = std::make_unique<ScriptedHttpServer>([&](const auto&) { return c.reply; });
    base = server->BaseUrl();
  }
  Open(base);

  // Every step is one whole frame: game time, the frame count and the riding plane all
  // advance by one step each, whatever the request is doing.
  constexpr int kSteps = 240;
  const uint64_t frames = engine::Time::frameCount();
  const double time = engine::Time::timeAsDouble();
  engine::Vector3 last = scene.arrow->transform().position();
  int stood = 0;
  for (int i = 0; i < kSteps; ++i) {
    h.Step(kDt);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const engine::Vector3 now = scene.arrow->transform().position();
    stood += now.x == last.x && now.y == last.y;
    last = now;
  }
  EXPECT_EQ(engine::Time::frameCount() - frames, static_cast<uint64_t>(kSteps));
  EXPECT_NEAR(engine::Time::timeAsDouble() - time, kSteps * kDt, 1e-3);
  EXPECT_EQ(stood, 0) << "the plane stood still in some frames";
  if (c.answers) ASSERT_TRUE(StepUntil([&] { return log.Contains("rank: query"); }));
  EXPECT_FALSE(ui->can_show_rank);
  EXPECT_FALSE(BadgeShown());
  EXPECT_EQ(Occurrences(log.Text(), "rank: query"), c.answers ? 1 : 0) << log.Text();

  ToGameOver(3);
  EXPECT_FALSE(ui->curentRankText->gameObject()->activeSelf());
  ui->PlayButtonPressed();
  const size_t queries = 2 + static_cast<size_t>(c.refreshQueries);
  if (server) {
    ASSERT_TRUE(StepUntil([&] { return RankGets(*server) == queries; })) << "the second game asked no more";
  }
  if (c.answers)
    ASSERT_TRUE(StepUntil([&] { return Occurrences(log.Text(), "rank: query") == static_cast<int>(queries); }))
        << log.Text();
  StepSeconds(0.5f);
  EXPECT_FALSE(BadgeShown());
  EXPECT_EQ(RankButtonScale(), 0);
}

// Any complete answer to the upload lets the refresh go on to its query, be it a status 500 or ten
// megabytes of garbage, so these rows end in 1. A refused connection, silence or a body cut short
// is no answer, and these end in 0.
INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileServerTest,
    ::testing::Values(HostileCase{"Down", Reply{}, true, true, 0},
                      HostileCase{"NeverAnswers", Reply{.kind = Reply::Kind::Never}, false, false, 0},
                      HostileCase{"Answers500", Reply{.status = 500, .body = "Internal Server Error"}, false, true, 1},
                      HostileCase{"TenMegabytesOfGarbage",
                                  Reply{.kind = Reply::Kind::Garbage, .garbageBytes = 10u * 1024u * 1024u}, false, true,
                                  1},
                      HostileCase{"ClosesMidBody",
                                  Reply{.kind = Reply::Kind::CloseMidBody, .body = R"([{"id":"a","score":1},)"}, false,
                                  true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the rank list panel --------------------------------------------------------------

class RankPanelTest : public RankTest {
 protected:
  orbit::RankController* Panel() const {
    return ui->RankScreen->GetComponent<orbit::RankController>();
  }
  engine::RectTransform* Column() const { return Panel()->rank_contain.Get(); }
  // The first child is the part that unfolds, by its vertical scale; the screen object around it
  // is what gets switched on and off.
  engine::GameObject* Body() const { return ui->RankScreen->transform().GetChild(0)->gameObject(); }
  // Places count from 1 and children from 0, so place 1 is the column's child 0. Within a row,
  // child 0 is the place label and child 1 the score.
  engine::Text* RowText(int place, int child) const {
    return Column()->transform().GetChild(place - 1)->GetChild(child)->gameObject()->GetComponent<engine::Text>();
  }
  static bool IsRed(const engine::Text* t) { return t->color == engine::Color::Red(); }
  static bool IsWhite(const engine::Text* t) { return t->color == engine::Color::White(); }
};

TEST_F(RankPanelTest, ThreeEntriesFromTheServerFillRowsOneToThree) {
  RankServerRun server;
  Upload(server, "1999_01_01_00_00_00", 20);
  Upload(server, kPlayer, 30);
  Upload(server, "1998_01_01_00_00_00", 10);
  Open(server.BaseUrl());
  ASSERT_TRUE(StepUntil([&] { return ui->can_show_rank; }));
  // Row four gets no entry from a list of three. Its look is noted before the panel opens, to show
  // later that filling the rows left it alone.
  const std::string untouchedText = RowText(4, 1)->text;
  const engine::Color untouchedColor = RowText(4, 1)->color;
  const int untouchedSize = RowText(4, 1)->fontSize;

  // Opened with the game-over screen's rank button once the refresh brought it back.
  ToGameOver(1);
  ASSERT_TRUE(StepUntil([&] { return RankButtonScale() == 1; }));
  // The panel reads the game's own store, which still holds the list from the start, so the 1
  // scored in this game is not in its rows.
  Press(ui->rank_btn.Get());
  ASSERT_TRUE(ui->RankScreen->activeSelf());
  EXPECT_EQ(Column()->transform().childCount(), 100);

  // Uploaded as 20, 30, 10 and expected from the highest down. The 30 is the player's, so row one
  // is the red one.
  const char* scores[] = {"30", "20", "10"};
  for (int place = 1; place <= 3; ++place) {
    SCOPED_TRACE(place);
    EXPECT_EQ(RowText(place, 1)->text, scores[place - 1]);
    EXPECT_EQ(RowText(place, 0)->fontSize, 60);
    EXPECT_EQ(RowText(place, 1)->fontSize, 60);
    EXPECT_EQ(IsRed(RowText(place, 0)), place == 1);
    EXPECT_EQ(IsRed(RowText(place, 1)), place == 1);
    EXPECT_EQ(IsWhite(RowText(place, 1)), place != 1);
  }
  // The first row without an entry, one in the middle and the last.
  for (int place : {4, 50, 100}) {
    SCOPED_TRACE(place);
    EXPECT_EQ(RowText(place, 1)->text, untouchedText);
    EXPECT_EQ(RowText(place, 1)->color, untouchedColor);
    EXPECT_EQ(RowText(place, 1)->fontSize, untouchedSize);
    EXPECT_EQ(RowText(place, 0)->text, "No." + std::to_string(place));
  }
}

TEST_F(RankPanelTest, OpensUnfoldingSlidesTheColumnInAndFoldsAway) {
  ScriptedHttpServer server([](const auto&) { return Reply{.body = R"([{"id":"a","score":9}])"}; });
  Open(server.BaseUrl());
  ASSERT_TRUE(StepUntil([&] { return ui->can_show_rank; }));
  ToGameOver(2);
  // The game-over rank line opens it too.
  ASSERT_TRUE(ui->curentRankText->gameObject()->activeSelf());
  Press(ui->curentRankText.Get());
  ASSERT_TRUE(ui->RankScreen->activeSelf());

  // Press took two frames; the unfold started in the first.
  EXPECT_LT(Body()->transform().localScale().y, 0.2f);
  EXPECT_EQ(Body()->transform().localScale().x, 1);
  EXPECT_TRUE(Column()->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(Column()->anchoredPosition.y, orbit::RankController::kStartY);
  StepSeconds(0.4f);
  EXPECT_FLOAT_EQ(Body()->transform().localScale().y, 1);
  StepSeconds(0.5f);  // the column waits out its second
  // About 0.9 s after opening, just inside the column's wait of one second, so it has not moved
  // yet.
  EXPECT_FLOAT_EQ(Column()->anchoredPosition.y, orbit::RankController::kStartY);
  StepSeconds(1.1f);  // halfway and a little: ease-out is past its middle
  // A steady slide would still have about half of kStartY to go at this point; being below a third
  // shows the easing, and being above 0 shows that it has not arrived.
  EXPECT_LT(Column()->anchoredPosition.y, orbit::RankController::kStartY / 3);
  EXPECT_GT(Column()->anchoredPosition.y, 0);
  StepSeconds(1.1f);
  EXPECT_FLOAT_EQ(Column()->anchoredPosition.y, 0);

  engine::Transform* close = ui->RankScreen->transform().Find("body/close_bar/btn_close");
  ASSERT_NE(close, nullptr);
  Press(close->gameObject()->GetComponent<engine::Button>());
  // Closing folds the body first and switches the screen off at the end, so right after the press
  // it is still active.
  EXPECT_TRUE(ui->RankScreen->activeSelf());
  StepSeconds(0.4f);
  EXPECT_FALSE(ui->RankScreen->activeSelf());
  EXPECT_FLOAT_EQ(Body()->transform().localScale().y, 0);
}

TEST_F(RankPanelTest, PlayerTwiceIsRedTwiceAndEntriesPastTheRowsAreIgnored) {
  Open("http://127.0.0.1:9/");  // nothing answers there; the store is filled by hand
  std::string list = "[";
  for (int i = 0; i < 150; ++i) {
    // The player's id stands at indexes 0 and 2, which are rows one and three, with another player
    // between them.
    const std::string id = i == 0 || i == 2 ? kPlayer : "1000_00_00_00_00_" + std::to_string(i);
    list += (i ? "," : "") + std::string(R"({"id":")") + id + R"(","score":)" + std::to_string(1000 - i) + "}";
  }
  // The panel takes its list from this store, so writing it here replaces the server's answer.
  orbit::GameData::rank_info = list + "]";
  ui->OnClickRank();
  h.Step(kDt);
  EXPECT_TRUE(IsRed(RowText(1, 0)) && IsRed(RowText(1, 1)));
  EXPECT_TRUE(IsWhite(RowText(2, 0)) && IsWhite(RowText(2, 1)));
  EXPECT_TRUE(IsRed(RowText(3, 0)) && IsRed(RowText(3, 1)));
  // Row 100 is index 99, with a score of 1000 - 99 = 901. The 50 entries after it have no row to
  // go to.
  EXPECT_EQ(RowText(100, 1)->text, "901");
}

TEST_F(RankPanelTest, WithoutAListTheColumnStaysHidden) {
  Open("http://127.0.0.1:9/");
  ui->OnClickRank();
  StepSeconds(0.5f);
  // The panel itself still unfolds to its full height without a list; just the column of rows is
  // held back.
  EXPECT_FLOAT_EQ(Body()->transform().localScale().y, 1);
  EXPECT_FALSE(Column()->gameObject()->activeSelf());
}

}  // namespace
