// The SQLite store's per-score counts that a standing's rank is read from: they follow every
// way a list entry changes (a new best, a rejected proof taking it back, the verified list), and
// a file from before the counts gets them on its first open.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

#include "SqliteRankStore.h"
#include "support/ChildProcess.h"

namespace orbit::server::testing {
namespace {

struct Place {
  std::int64_t rank, of, score;
};

Place PlaceOf(RankStore& store, const std::string& id, ListKind kind = ListKind::Default) {
  std::optional<Standing> s = store.StandingOf(id, 1, 5, kind);
  return s ? Place{s->rank, s->of, s->score} : Place{0, 0, 0};
}

void ExpectPlace(RankStore& store, const std::string& id, Place want, ListKind kind = ListKind::Default) {
  Place got = PlaceOf(store, id, kind);
  EXPECT_EQ(got.rank, want.rank) << id;
  EXPECT_EQ(got.of, want.of) << id;
  EXPECT_EQ(got.score, want.score) << id;
}

TEST(SqliteStanding, CountsFollowNewBestsRejectionsAndTheVerifiedList) {
  TempDir dir;
  SqliteRankStore store(dir.Path(), SyncMode::Normal);
  store.Submit({"1", 10, 1});
  store.Submit({"2", 20, 1});
  store.Submit({"3", 20, 1});
  ExpectPlace(store, "1", {3, 3, 10});
  ExpectPlace(store, "3", {2, 3, 20});

  // A pending 30 ranks at once; its rejection puts the player back to 10, behind both 20s.
  std::int64_t upload = store.SubmitPending({"1", 30, 1}, "proof");
  ExpectPlace(store, "1", {1, 3, 30});
  ExpectPlace(store, "2", {2, 3, 20});
  store.Resolve(upload, false, "score mismatch");
  ExpectPlace(store, "1", {3, 3, 10});
  ExpectPlace(store, "2", {1, 3, 20});

  // A verified 25 enters the verified list, where the player is alone.
  upload = store.SubmitPending({"3", 25, 1}, "proof");
  store.Resolve(upload, true, "");
  ExpectPlace(store, "3", {1, 3, 25});
  ExpectPlace(store, "3", {1, 1, 25}, ListKind::VerifiedOnly);
  EXPECT_FALSE(store.StandingOf("2", 1, 5, ListKind::VerifiedOnly));
  EXPECT_FALSE(store.StandingOf("1", 2, 5, ListKind::Default));
}

TEST(SqliteStanding, AFileFromBeforeTheCountsGetsThemOnOpen) {
  TempDir dir;
  {
    SqliteRankStore store(dir.Path(), SyncMode::Normal);
    for (int i = 0; i < 6; ++i) store.Submit({std::to_string(i), 10 * (i % 3), 1});
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.Path() / "rank.sqlite3").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "DROP TRIGGER scores_counted_in; DROP TRIGGER scores_counted_out; DROP TRIGGER scores_counted_moved;"
                         " DROP TABLE scores_counts;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  SqliteRankStore store(dir.Path(), SyncMode::Normal);
  // Scores 0, 10, 20, 0, 10, 20 in that order: 2 then 5 at 20, 1 then 4 at 10, 0 then 3 at 0.
  ExpectPlace(store, "5", {2, 6, 20});
  ExpectPlace(store, "4", {4, 6, 10});
  ExpectPlace(store, "3", {6, 6, 0});
  store.Submit({"3", 15, 1});
  ExpectPlace(store, "3", {3, 6, 15});
  ExpectPlace(store, "0", {6, 6, 0});
}

}  // namespace
}  // namespace orbit::server::testing
