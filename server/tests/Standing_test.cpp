// A player's standing on each store, against real orbitleap-server processes: the place, the
// board's size and the rows around, in the same order as the top list, at the board's ends
// and among ties.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/RankServerProcess.h"
#include "support/Uploads.h"

namespace orbit::server::testing {
namespace {

using List = std::vector<std::pair<std::string, long long>>;

constexpr const char* STANDING = "/Rank/Slate042/standing";

class StandingTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    backend_ = std::make_unique<BackendFixture>(GetParam());
    if (!backend_->SkipReason().empty()) GTEST_SKIP() << backend_->SkipReason();
    server_ = backend_->StartServer({"--rate-limit", "off"});
  }

  void Upload(const std::string& id, long long score, int level = 1) {
    auto result = server_->Upload(id, score, level);
    ASSERT_TRUE(result) << "no answer to " << id;
    ASSERT_EQ(result->status, 200) << id << ": " << result->body;
  }

  // The standing's answer: status and parsed body (null unless 200).
  std::pair<int, nlohmann::json> StandingOf(const std::string& id, int level = 1) {
    auto result = server_->Get(std::string(STANDING) + "?level=" + std::to_string(level) + "&id=" + id);
    if (!result) return {0, nullptr};
    return {result->status, result->status == 200 ? nlohmann::json::parse(result->body, nullptr, false) : nullptr};
  }

  std::unique_ptr<BackendFixture> backend_;
  std::unique_ptr<RankServerProcess> server_;
};

// Thirteen players with ties at the top, in the middle and at the bottom; one improves into a
// tie as its latest arrival. Every player's standing agrees with the top list around it.
TEST_P(StandingTest, EveryPlaceAndItsNeighboursMatchTheTopList) {
  const List uploads{{"1", 50}, {"2", 50}, {"3", 40}, {"4", 30}, {"5", 30}, {"6", 30}, {"7", 20},
                     {"8", 30}, {"9", 10}, {"10", 10}, {"11", 5}, {"12", 5}, {"13", 5}, {"7", 30}};
  for (const auto& [id, score] : uploads) Upload(id, score);
  const List top = ListOf(*server_);
  const List expected{{"1", 50}, {"2", 50}, {"3", 40}, {"4", 30}, {"5", 30}, {"6", 30}, {"8", 30},
                      {"7", 30}, {"9", 10}, {"10", 10}, {"11", 5}, {"12", 5}, {"13", 5}};
  ASSERT_EQ(top, expected);

  for (std::size_t place = 0; place < top.size(); ++place) {
    SCOPED_TRACE("player " + top[place].first);
    auto [status, json] = StandingOf(top[place].first);
    ASSERT_EQ(status, 200);
    EXPECT_EQ(json["rank"], place + 1);
    EXPECT_EQ(json["of"], top.size());
    EXPECT_EQ(json["score"], top[place].second);
    std::size_t first = place >= 5 ? place - 5 : 0;
    std::size_t last = std::min(top.size(), place + 6);
    ASSERT_EQ(json["around"].size(), last - first);
    for (std::size_t i = first; i < last; ++i) {
      const auto& row = json["around"][i - first];
      EXPECT_EQ(row["rank"], i + 1);
      EXPECT_EQ(row["id"], top[i].first);
      EXPECT_EQ(row["score"], top[i].second);
    }
  }
  // The 11th of 13, whom the top list's rank rule would tell "100".
  auto [status, eleventh] = StandingOf("11");
  ASSERT_EQ(status, 200);
  EXPECT_EQ(eleventh["rank"], 11);
  EXPECT_EQ(eleventh["around"].front()["id"], "6");
  EXPECT_EQ(eleventh["around"].back()["id"], "13");
}

TEST_P(StandingTest, AnUnknownPlayerIsNotFoundAndBadInputIsRefused) {
  Upload("1", 10);
  Upload("2", 10, 2);
  EXPECT_EQ(StandingOf("3").first, 404);
  EXPECT_EQ(StandingOf("2").first, 404);  // on another level's board only
  EXPECT_EQ(StandingOf("2", 2).first, 200);
  for (const char* query : {"?level=1", "?id=1", "?level=0&id=1", "?level=1001&id=1", "?level=1&id=a-b",
                            "?level=x&id=1", "?level=1&id="}) {
    SCOPED_TRACE(query);
    auto result = server_->Get(std::string(STANDING) + query);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);
  }
}

// A lone player, then a board that grows around them: the player's own new best shows at
// once although the standing is cached.
TEST_P(StandingTest, AnAlonePlayerAndANewBestPastTheCache) {
  Upload("1", 10);
  auto [status, alone] = StandingOf("1");
  ASSERT_EQ(status, 200);
  EXPECT_EQ(alone, nlohmann::json::parse(R"({"rank":1,"of":1,"score":10,"around":[{"rank":1,"id":"1","score":10}]})"));

  for (int i = 2; i <= 20; ++i) Upload(std::to_string(i), 100 + i);
  Upload("1", 111);  // ties 11 as the later arrival: 10 players above (12..20, 11)
  auto [status2, moved] = StandingOf("1");
  ASSERT_EQ(status2, 200);
  EXPECT_EQ(moved["rank"], 11);
  EXPECT_EQ(moved["of"], 20);
  EXPECT_EQ(moved["score"], 111);
  ASSERT_EQ(moved["around"].size(), 11u);
  EXPECT_EQ(moved["around"][4]["id"], "11");
  EXPECT_EQ(moved["around"][5]["id"], "1");
  EXPECT_EQ(moved["around"][6]["id"], "10");
}

INSTANTIATE_TEST_SUITE_P(Stores, StandingTest, ::testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const auto& info) { return BackendName(info.param); });

}  // namespace
}  // namespace orbit::server::testing
