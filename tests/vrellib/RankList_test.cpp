// The rank list reader and the library's rank list component.
#include "vrellib/RankList.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "vrellib/GameData.h"
#include "vrellib/GameIO.h"
#include "vrellib/RankController.h"
#include "vrellib/ServiceRun.h"

using vrel::RankList;

namespace {

struct ParseCase {
  const char* name;
  std::string text;
  // An empty vector is a list with no entries, as "[]" gives; nullopt means the text is refused.
  std::optional<std::vector<std::pair<std::string, int>>> entries;  // none: no list
};

class RankListParse : public testing::TestWithParam<ParseCase> {};

TEST_P(RankListParse, ReadsEntriesOrNothing) {
  const ParseCase& c = GetParam();
  auto list = RankList::Parse(c.text);
  // Stops the test on a mismatch, so c.entries is known to hold a value where it is dereferenced
  // below.
  ASSERT_EQ(list.has_value(), c.entries.has_value());
  // IsList must agree with Parse on each text, the empty array included.
  EXPECT_EQ(RankList::IsList(c.text), c.entries.has_value());
  if (!list) return;
  std::vector<std::pair<std::string, int>> got;
  for (const auto& e : *list) got.emplace_back(e.id, e.score);
  EXPECT_EQ(got, *c.entries);
}

using Entries = std::vector<std::pair<std::string, int>>;
// A text is refused as a whole only when it is no JSON array or object. A bad entry keeps its
// place with an empty id or a score of 0, so "1x" reads as 0, while 3.9 is cut to 3 and 1e30 stops
// at 2147483647. The lambda turns each case's name into the test's name, which must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, RankListParse,
    testing::Values(ParseCase{"InPlaceOrder", R"([{"id":"b","score":9},{"id":"a","score":3}])", Entries{{"b", 9}, {"a", 3}}},
                    ParseCase{"EmptyArray", "[]", Entries{}},
                    ParseCase{"EmptyText", "", std::nullopt},
                    ParseCase{"UnbalancedQuotes", R"([{"id":"a,"score":1}])", std::nullopt},
                    ParseCase{"BareNumber", "42", std::nullopt},
                    ParseCase{"BareString", R"("[]")", std::nullopt},
                    ParseCase{"NumericStringScore", R"([{"id":"a","score":"17"},{"id":"b","score":"1x"}])",
                              Entries{{"a", 17}, {"b", 0}}},
                    ParseCase{"FractionsCutAndHugeClamped", R"([{"id":"a","score":3.9},{"id":"b","score":1e30}])",
                              Entries{{"a", 3}, {"b", 2147483647}}},
                    ParseCase{"OddEntriesReadAsNothing", R"([null,{"score":4},{"id":7,"score":2},"x"])",
                              Entries{{"", 0}, {"", 4}, {"7", 2}, {"", 0}}},
                    ParseCase{"ObjectMembersAreEntries", R"({"k":{"id":"a","score":5}})", Entries{{"a", 5}}},
                    ParseCase{"OtherKeysIgnored", R"([{"id":"a","score":1,"name":"x"}])", Entries{{"a", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RankList, StopsAtTheCapAndRefusesTextsPastItsSize) {
  // The second argument caps the entries: the third is dropped and the list is still accepted.
  EXPECT_EQ(RankList::Parse(R"([{"score":3},{"score":2},{"score":1}])", 2)->size(), 2u);
  std::string huge = "[";
  while (huge.size() <= RankList::kMaxTextBytes) huge += R"({"id":"a","score":1},)";
  // The loop leaves a trailing comma, so a last empty object closes the array properly. The text
  // is then valid JSON and only its size can be the reason to refuse it.
  huge += "{}]";
  EXPECT_FALSE(RankList::Parse(huge));
}

// Five rows of the library's layout: row / "contain" / place text, score text.
class LibraryRankController : public testing::Test {
 protected:
  LibraryRankController() {
    // The id is stored before the reset, so the GameData made next reads it and can recognise the
    // player's own row.
    vrel::GameIO::SetString(vrel::GameData::kUserIdKey, "2024_01_02_03_04_05");
    vrel::GameData::ResetInstance();
    panel = h.engine().CreateGameObject("panel");
    // The panel stays inactive while it is built, so the controller fills nothing until a test has
    // set rank_info and activates it.
    panel->SetActive(false);
    panel->AddComponent<engine::RectTransform>();
    engine::GameObject* columnObject = h.engine().CreateGameObject("rank_contain", panel);
    column = columnObject->AddComponent<engine::RectTransform>();
    for (int i = 0; i < 5; ++i) {
      engine::GameObject* row = h.engine().CreateGameObject("row", columnObject);
      row->AddComponent<engine::RectTransform>();
      engine::GameObject* holder = h.engine().CreateGameObject("contain", row);
      holder->AddComponent<engine::RectTransform>();
      for (const char* name : {"place", "score"}) {
        engine::GameObject* text = h.engine().CreateGameObject(name, holder);
        text->AddComponent<engine::RectTransform>();
        auto* t = text->AddComponent<engine::Text>();
        // Text, colour and size all differ from what the controller writes, so a filled cell can
        // be told from an untouched one.
        t->text = "editor";
        t->color = engine::Color::Hex(0x336699);
        t->fontSize = 20;
      }
    }
    controller = panel->AddComponent<vrel::RankController>();
    controller->rank_contain = column->Self<engine::RectTransform>();
  }
  ~LibraryRankController() override {
    // rank_info is static and outlives the fixture; without this the next test would start with
    // this one's list.
    vrel::GameData::rank_info.reset();
    vrel::GameData::ResetInstance();
  }
  engine::Text* Cell(int row, int index) const {
    // Children keep the order they were created in, so under "contain" index 0 is the place and
    // index 1 the score.
    return column->transform().GetChild(row)->Find("contain")->GetChild(index)->gameObject()->GetComponent<engine::Text>();
  }

  // Declared first, so the services are up before the constructor stores the user id and go down
  // after the harness.
  vreltest::ServiceRun run;
  engine::Harness h;
  engine::GameObject* panel = nullptr;
  engine::RectTransform* column = nullptr;
  vrel::RankController* controller = nullptr;
};

TEST_F(LibraryRankController, FillsEveryRowAndSlidesIn) {
  // Three entries for five rows: the last two rows must show a score of 0. The second entry
  // carries the id stored by the fixture, so row index 1 is the red one.
  vrel::GameData::rank_info = R"([{"id":"x","score":40},{"id":"2024_01_02_03_04_05","score":30},{"id":"y","score":20}])";
  panel->SetActive(true);
  const char* scores[] = {"40", "30", "20", "0", "0"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Cell(i, 0)->text, "No." + std::to_string(i + 1));
    EXPECT_EQ(Cell(i, 1)->text, scores[i]);
    const engine::Color want = i == 1 ? engine::Color::Red() : engine::Color::White();
    EXPECT_EQ(Cell(i, 0)->color, want);
    EXPECT_EQ(Cell(i, 1)->color, want);
    EXPECT_EQ(Cell(i, 1)->fontSize, 60);
  }
  EXPECT_TRUE(column->gameObject()->activeSelf());
  // Activating the panel fills the rows and puts the column at its start height at once, before
  // any frame has run.
  EXPECT_FLOAT_EQ(column->anchoredPosition.y, vrel::RankController::kStartY);
  // The column must still be waiting after 0.95 s and be at 0 after 3.05 s in all, so the slide
  // starts late and has ended by then.
  h.RunSeconds(0.95f);
  EXPECT_FLOAT_EQ(column->anchoredPosition.y, vrel::RankController::kStartY);
  h.RunSeconds(2.1f);
  EXPECT_FLOAT_EQ(column->anchoredPosition.y, 0);
}

TEST_F(LibraryRankController, WithoutAListTheColumnStaysHiddenAndUntouched) {
  vrel::GameData::rank_info = "not a list";
  panel->SetActive(true);
  // Hiding the column happens during activation too, so no frame is needed before the checks.
  EXPECT_FALSE(column->gameObject()->activeSelf());
  EXPECT_EQ(Cell(0, 1)->text, "editor");
}

}  // namespace
