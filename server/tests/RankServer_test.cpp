// The rank service end to end: real orbitleap-server processes on each store.
#include <gtest/gtest.h>
#include <signal.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "support/RankServerProcess.h"
#include "support/RawHttp.h"

namespace orbit::server::testing {
namespace {

using List = std::vector<std::pair<std::string, long long>>;

constexpr const char* QUERY = "/Rank/Slate042/get_rank_slate042.php";
constexpr const char* UPLOAD = "/Rank/Slate042/slate042.php";

// Turns the served JSON into id and score pairs in the order they came, so comparing two lists
// checks the places as well as the contents. Text that is not an array fails the test and gives an
// empty list.
List ParseList(const std::string& text) {
  List list;
  // The false turns exceptions off: broken JSON gives a discarded value, which is_array then
  // rejects, and the failure can show the text received.
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_array()) {
    ADD_FAILURE() << "not a list: " << text;
    return list;
  }
  for (const auto& entry : json) list.emplace_back(entry.at("id").get<std::string>(), entry.at("score").get<long long>());
  return list;
}

// Counts the lines that begin with start; the same words further along a line do not count.
int CountLines(const std::string& text, const std::string& start) {
  int count = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // A last line without a newline ends at the text's end. Left at npos, end + 1 would wrap to 0
    // and the loop would start over forever.
    if (end == std::string::npos) end = text.size();
    if (text.compare(at, start.size(), start) == 0) ++count;
    at = end + 1;
  }
  return count;
}

// Each test runs once per store. A test starts its own server from backend_, and servers started
// from the same fixture see the same lists.
class RankServerTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    backend_ = std::make_unique<BackendFixture>(GetParam());
    // Skipping here keeps the test body from running, so bodies need not check that the store is
    // available.
    if (!backend_->SkipReason().empty()) GTEST_SKIP() << backend_->SkipReason();
  }

  // An ASSERT in a helper leaves only the helper: a failed upload marks the test as failed, but
  // the calling test goes on.
  void Upload(RankServerProcess& server, const std::string& id, long long score, int level = 1) {
    auto result = server.Upload(id, score, level);
    ASSERT_TRUE(result) << "no answer to " << id;
    ASSERT_EQ(result->status, 200) << id << ": " << result->body;
  }

  // Outlives the servers, which are locals of the test bodies and are gone before the fixture is
  // destroyed.
  std::unique_ptr<BackendFixture> backend_;
};

// Queries run between the uploads, so each step also shows that a change gets past the list cache.
TEST_P(RankServerTest, PlacesByScoreThenArrivalKeepingEachPlayersBest) {
  // Uploads follow each other without a pause, so the limiter is off to keep a 429 from failing
  // one.
  auto server = backend_->StartServer({"--rate-limit", "off"});
  for (auto [id, score] : List{{"10", 10}, {"11", 30}, {"12", 20}, {"13", 30}, {"14", 20}}) Upload(*server, id, score);
  EXPECT_EQ(ParseList(server->ListText()), (List{{"11", 30}, {"13", 30}, {"12", 20}, {"14", 20}, {"10", 10}}));

  Upload(*server, "10", 5);   // lower: ignored
  Upload(*server, "12", 20);  // equal: keeps its earlier arrival, still ahead of 14
  EXPECT_EQ(ParseList(server->ListText()), (List{{"11", 30}, {"13", 30}, {"12", 20}, {"14", 20}, {"10", 10}}));

  Upload(*server, "14", 30);  // better, and ties the leaders as the latest
  EXPECT_EQ(ParseList(server->ListText()), (List{{"11", 30}, {"13", 30}, {"14", 30}, {"12", 20}, {"10", 10}}));

  Upload(*server, "10", 40);
  Upload(*server, "99", 1000000, 2);  // another level is another list
  EXPECT_EQ(ParseList(server->ListText()), (List{{"10", 40}, {"11", 30}, {"13", 30}, {"14", 30}, {"12", 20}}));
  EXPECT_EQ(ParseList(server->ListText(2)), (List{{"99", 1000000}}));
}

TEST_P(RankServerTest, BothQueryFormsAndAnEmptyLevel) {
  auto server = backend_->StartServer();
  Upload(*server, "2024_01_02_03_04_05", 37);
  Upload(*server, "7", 0);

  const std::string expected = R"([{"id":"2024_01_02_03_04_05","score":37},{"id":"7","score":0}])";
  for (const std::string& target : {std::string(QUERY) + "??level=1", std::string(QUERY) + "?level=1"}) {
    // Sent raw: the game's client puts the two question marks on the wire as they are.
    RawResponse response = RawHttp(server->Port(), "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(response.status, 200) << target;
    EXPECT_NE(response.text.find("Content-Type: application/json"), std::string::npos);
    // The blank line ending the headers is part of the match, so the body must equal the expected
    // text byte for byte, with nothing before or after it.
    EXPECT_TRUE(response.text.ends_with("\r\n\r\n" + expected)) << response.text;
  }
  auto empty = server->Get(std::string(QUERY) + "??level=3");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->status, 200);
  EXPECT_EQ(empty->body, "[]");
}

TEST_P(RankServerTest, ServesTheBestHundred) {
  auto server = backend_->StartServer({"--rate-limit", "off"});
  // 37 and 130 share no factor, so the scores 0, 37, 74, 111, 18 and so on take each value from 0
  // to 129 once: no ties, and an arrival order unlike the final one.
  for (int i = 0; i < 130; ++i) Upload(*server, "5_" + std::to_string(i), (i * 37) % 130);
  List list = ParseList(server->ListText());
  ASSERT_EQ(list.size(), 100u);
  for (std::size_t place = 0; place < list.size(); ++place) {
    // Places 0 to 99 therefore hold 129 down to 30, and the thirty lowest scores are left out.
    EXPECT_EQ(list[place].second, 129 - static_cast<long long>(place)) << place;
  }
}

TEST_P(RankServerTest, EveryRefusedRequestStoresNothingAndLogsOneLine) {
  auto server = backend_->StartServer({"--rate-limit", "off"});
  Upload(*server, "1", 50);
  // Kept as raw text, so the comparison at the end notices any change to the list at all.
  const std::string before = server->ListText();

  auto post = [](const std::string& target, const std::string& body,
                 const std::string& type = "application/x-www-form-urlencoded") {
    return "POST " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  };
  auto plain = [](const std::string& method, const std::string& target, const std::string& body = "") {
    return method + " " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
  };
  // Each would put player 9 first if it were taken.
  const std::string good = "id=9&score=999&level=1";
  // Where a request breaks two rules, the status shows which one counts: the padded body has an
  // unknown field, a 400 by itself, but its size makes it a 413. The path with .. gets a 404, so
  // it is not resolved to the upload path.
  const std::vector<std::pair<std::string, int>> cases = {
      {post(UPLOAD, "id=9x&score=999&level=1"), 400},
      {post(UPLOAD, "id=" + std::string(65, '9') + "&score=999&level=1"), 400},
      {post(UPLOAD, "id=9&score=-999&level=1"), 400},
      {post(UPLOAD, "id=9&score=1000001&level=1"), 400},
      {post(UPLOAD, "id=9&score=999&level=0"), 400},
      {post(UPLOAD, "id=9&score=999"), 400},
      {post(UPLOAD, good + "&extra=1"), 400},
      {post(UPLOAD, good + "&score=5"), 400},
      {post(UPLOAD, good, "application/json"), 415},
      {post(UPLOAD, good, "text/plain"), 415},
      {post(UPLOAD + std::string("?") + good, ""), 400},
      {post(UPLOAD, good + "&pad=" + std::string(4100, '0')), 413},
      {plain("GET", UPLOAD + std::string("?") + good), 405},
      {plain("PUT", UPLOAD, good), 405},
      {plain("DELETE", UPLOAD), 405},
      {post(QUERY, good), 405},
      {post("/Rank/Slate042/other.php", good), 404},
      {post("/Rank/Slate042/x/../slate042.php", good), 404},
      {post("/rank/slate042/slate042.php", good), 404},
      {plain("GET", std::string(QUERY) + "?level=abc"), 400},
      {plain("GET", std::string(QUERY) + "?level=1001"), 400},
      {plain("GET", QUERY), 400},
      {plain("GET", std::string(QUERY) + "??level=1&id=9"), 400},
      {"BREW " + std::string(UPLOAD) + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 400},
  };
  for (const auto& [request, status] : cases) {
    RawResponse response = RawHttp(server->Port(), request);
    // The message is cut to 200 characters because the padded request is over four thousand long.
    EXPECT_EQ(response.status, status) << request.substr(0, 200);
  }
  EXPECT_EQ(server->ListText(), before);
  // The server is stopped before its log is read, so no line is still to come.
  EXPECT_EQ(server->Stop(SIGTERM), 0);
  std::string log = server->Log();
  // Equal counts mean that no refusal is silent or logged twice, including the BREW request, whose
  // method is not a known one.
  EXPECT_EQ(CountLines(log, "rejected "), static_cast<int>(cases.size())) << log;
  EXPECT_NE(log.find("rejected 400 POST /Rank/Slate042/slate042.php from 127.0.0.1: bad id"), std::string::npos)
      << log;
}

TEST_P(RankServerTest, UploadsOverTheRateAreRefusedAndNotStored) {
  // Two a second also allows a burst of two, so the third upload in a row is the first one
  // refused.
  auto server = backend_->StartServer({"--rate-limit", "2/s"});
  Upload(*server, "1", 10);
  Upload(*server, "2", 20);
  auto refused = server->Upload("3", 30);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
  // Queries are not limited.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ParseList(server->ListText()), (List{{"2", 20}, {"1", 10}}));
  // At two a second one upload comes back every 500 ms; the wait adds a margin of 100 ms.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  Upload(*server, "3", 30);
  EXPECT_EQ(ParseList(server->ListText()), (List{{"3", 30}, {"2", 20}, {"1", 10}}));
  server->Stop(SIGTERM);
  EXPECT_EQ(CountLines(server->Log(), "rejected 429 POST"), 1);
}

TEST_P(RankServerTest, StopsCleanlyOnSignalsAndKeepsTheLists) {
  for (int signal : {SIGTERM, SIGINT}) {
    auto server = backend_->StartServer();
    // The signal number serves as both id and score, so each round leaves an entry of its own for
    // the last server to find.
    Upload(*server, std::to_string(signal), signal);
    EXPECT_EQ(server->Stop(signal), 0);
  }
  auto server = backend_->StartServer();
  // SIGTERM is 15 and SIGINT is 2, so the list has them in that order.
  EXPECT_EQ(ParseList(server->ListText()), (List{{std::to_string(SIGTERM), SIGTERM}, {std::to_string(SIGINT), SIGINT}}));
}

// The uploads status list answers a player's own client; a flood of it is held like uploads,
// in a bucket of its own so checking a verdict costs no upload.
TEST_P(RankServerTest, TheUploadsListIsRateLimitedApartFromUploads) {
  auto server = backend_->StartServer({"--rate-limit", "2/s"});
  const std::string uploads = "/Rank/Slate042/uploads?id=1";
  std::vector<int> statuses;
  for (int i = 0; i < 3; ++i) {
    auto answer = server->Get(uploads);
    // A missing answer is recorded as 0, which shows up in the comparison below instead of
    // dereferencing an empty result.
    statuses.push_back(answer ? answer->status : 0);
  }
  EXPECT_EQ(statuses, (std::vector<int>{200, 200, 429}));
  // The list's bucket has just run dry, yet this upload must get a 200, which a shared bucket
  // would refuse.
  Upload(*server, "1", 10);
  server->Stop(SIGTERM);
  EXPECT_EQ(CountLines(server->Log(), "rejected 429 GET /Rank/Slate042/uploads?id=1 from 127.0.0.1: too many requests"), 1);
}

// The lambda puts the store's name in the test name in place of an index, so a failure tells which
// store it was.
INSTANTIATE_TEST_SUITE_P(Stores, RankServerTest, ::testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const auto& info) { return BackendName(info.param); });

}  // namespace
}  // namespace orbit::server::testing
