/*
 * Builds small scenes of level pieces, has GenerateJson turn them into level text, and checks that
 * text either character by character or by reading it back through LevelFileReader. MakePiece lays
 * out one piece and adds it to the writer's list, whose order gives the piece indices in the text
 * and in fault messages. WriteAndRead then does the round trip. The harness, the writer and its
 * list are shared within a test, so pieces are made before writing, and a test that writes
 * repeatedly resets the list in between.
 */
#include "level/GenerateJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "level/LevelFileReader.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using orbit::CircleModel;
using orbit::GenerateJson;
using orbit::LevelFileReader;
using orbit::LevelPieceModel;
using Type = CircleModel::CircleType;

namespace {

TEST(FormatFloatTest, GeneralFormWithSevenSignificantDigits) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {-0.f, "0"},          {0.f, "0"},           {1.5f, "1.5"},        {-2.25f, "-2.25"},
      {0.1f, "0.1"},        {100.f, "100"},       {-3.f, "-3"},         {3.14159265f, "3.141593"},
      {1234567.f, "1234567"}, {12345678.f, "1.234568e+07"}, {1e-05f, "1e-05"}, {0.0001f, "0.0001"},
      {-0.000123456789f, "-0.0001234568"}, {2.4999998f, "2.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(GenerateJson::FormatFloat(c.value), c.text) << c.value;
}

// A spec with just a position gives an active, tagged circle that is written as CIRCLE_1, so a
// test names only what it changes.
struct CircleSpec {
  Vector2 position;
  std::string sprite = "circle1";
  std::string tag = "Circle";
  bool active = true;
  bool renderer = true;
};
struct SpikeSpec {
  Vector2 position;
  // The writer takes the spike's single scale from x: {1.5f, 2, 1} is written as 1.5.
  Vector3 scale{1, 1, 1};
  // Brace lists fill the fields in order, and here active comes before tag, the reverse of
  // CircleSpec.
  bool active = true;
  std::string tag = "Spike";
};

class GenerateJsonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writerObject = h.engine().CreateGameObject("LevelWriter");
    writer = writerObject->AddComponent<GenerateJson>();
  }

  // A piece as the scene editor lays it out, at `origin` under `parent`.
  GameObject* MakePiece(const std::string& name, float top, float bottom, const std::vector<CircleSpec>& circles,
                        const std::vector<SpikeSpec>& spikes, Vector3 origin = {}, GameObject* parent = nullptr) {
    engine::Engine& e = h.engine();
    GameObject* piece = e.CreateGameObject(name, parent);
    piece->transform().SetLocalPosition(origin);
    // Border heights are local to the piece, so moving the piece leaves the written values alone.
    e.CreateGameObject("BorderTop", piece)->transform().SetLocalPosition({0, top, 0});
    e.CreateGameObject("BorderBottom", piece)->transform().SetLocalPosition({0, bottom, 0});
    GameObject* circleRoot = e.CreateGameObject("Circles", piece);
    for (size_t i = 0; i < circles.size(); ++i) {
      const CircleSpec& c = circles[i];
      // The index goes into the name because fault and log texts quote it: the first circle is
      // "circle0".
      GameObject* go = e.CreateGameObject("circle" + std::to_string(i), circleRoot);
      go->SetTag(c.tag);
      go->transform().SetLocalPosition(c.position);
      if (c.renderer) go->AddComponent<engine::SpriteRenderer>()->sprite.name = c.sprite;
      go->SetActive(c.active);
    }
    GameObject* obstacles = e.CreateGameObject("Obstacles", piece);
    for (size_t i = 0; i < spikes.size(); ++i) {
      const SpikeSpec& s = spikes[i];
      GameObject* go = e.CreateGameObject("spike" + std::to_string(i), obstacles);
      go->SetTag(s.tag);
      go->transform().SetLocalPosition(s.position);
      go->transform().SetLocalScale(s.scale);
      go->SetActive(s.active);
    }
    writer->levelPieces.push_back(piece->Self());
    return piece;
  }

  // Uses EXPECT because ASSERT returns without a value and cannot stand in a function that returns
  // one. A failed parse gives an empty list, which is why callers assert the size before they
  // index it.
  std::vector<LevelPieceModel> WriteAndRead() {
    std::string text = writer->GenerateLevelJson();
    EXPECT_EQ(writer->lastError(), "");
    std::string error;
    auto pieces = LevelFileReader::Parse(text, error);
    EXPECT_TRUE(pieces.has_value()) << error << "\n" << text;
    return pieces.value_or(std::vector<LevelPieceModel>{});
  }

  engine::Harness h;
  GameObject* writerObject = nullptr;
  GenerateJson* writer = nullptr;
};

TEST_F(GenerateJsonTest, WritesExactTextForPiecesWithoutCirclesAndWithoutSpikes) {
  // One piece has no circles and the other no spikes, so each list is seen both filled and empty,
  // where it keeps its brackets on separate lines. Two pieces also show the comma rule: one after
  // the first, none after the last.
  MakePiece("NoCircles", 3.5f, -2, {}, {{{1, 2.5f}, {1.5f, 2, 1}}});
  MakePiece("NoSpikes", 4, -2.25f, {{{-1.25f, 0.5f}, "circle3"}}, {});
  const std::string expected =
      "{\n"
      "\t\"LevelPieces\":\n"
      "\t[\n"
      "\n"
      "\t\t{\n"
      "\t\t\t\"TopBorder\" : 3.5, \n"
      "\n"
      "\t\t\t\"BottomBorder\" : -2, \n"
      "\n"
      "\t\t\t\"Circles\":\n"
      "\t\t\t[\n"
      "\t\t\t],\n"
      "\t\t\t\"Spikes\":\n"
      "\t\t\t[\n"
      "\t\t\t\t{\n"
      "\t\t\t\t\t\"Position\":\n"
      "\t\t\t\t\t\t{\n"
      "\t\t\t\t\t\t\t \"x\": 1, \n"
      "\t\t\t\t\t\t\t \"y\": 2.5\n"
      "\t\t\t\t\t\t},\n"
      "\t\t\t\t\t\"Scale\": 1.5\n"
      "\t\t\t\t}\n"
      "\t\t\t]\n"
      "\t\t},\n"
      "\t\t{\n"
      "\t\t\t\"TopBorder\" : 4, \n"
      "\n"
      "\t\t\t\"BottomBorder\" : -2.25, \n"
      "\n"
      "\t\t\t\"Circles\":\n"
      "\t\t\t[\n"
      "\t\t\t\t{\n"
      "\t\t\t\t\t\"Position\":\n"
      "\t\t\t\t\t\t{\n"
      "\t\t\t\t\t\t\t \"x\": -1.25, \n"
      "\t\t\t\t\t\t\t \"y\": 0.5\n"
      "\t\t\t\t\t\t},\n"
      "\t\t\t\t\t\"Type\": \"CIRCLE_3\"\n"
      "\t\t\t\t}\n"
      "\t\t\t],\n"
      "\t\t\t\"Spikes\":\n"
      "\t\t\t[\n"
      "\t\t\t]\n"
      "\t\t}\n"
      "\t]\n"
      "}\n";
  EXPECT_EQ(writer->GenerateLevelJson(), expected);
  EXPECT_EQ(writer->lastError(), "");
}

TEST_F(GenerateJsonTest, NoPiecesWritesAnEmptyArray) {
  // Having no pieces is not a fault: the result is still a full document, not the empty string
  // that marks a failed write.
  EXPECT_EQ(writer->GenerateLevelJson(), "{\n\t\"LevelPieces\":\n\t[\n\t]\n}\n");
  EXPECT_EQ(writer->lastError(), "");
}

// Equal to seven significant digits, as the file keeps them.
::testing::AssertionResult SameToSevenDigits(float read, float written) {
  // The tolerance scales with the written value: for 123.4567 it is about 0.00012, for 1e-05 about
  // 1e-11. A written 0 leaves no room, so the value read must be exactly 0.
  if (std::fabs(read - written) <= 1e-6f * std::fabs(written)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << read << " differs from " << written;
}

TEST_F(GenerateJsonTest, ReadingTheTextBackGivesTheWrittenPieces) {
  // Pieces anywhere in the scene, the writer moved too: positions come out relative to
  // each piece's origin.
  writerObject->transform().SetPosition({-7, 3, 0});
  GameObject* holder = h.engine().CreateGameObject("Holder");
  holder->transform().SetPosition({100, -50, 0});
  // Sprite names match in any letter case: "CIRCLE4" gives CIRCLE_4 and, in piece C, "Circle2"
  // gives CIRCLE_2.
  GameObject* a = MakePiece("A", 5.123457f, -2, {{{-1.234567f, 0.3333333f}, "circle1"}, {{2, 7.654321f}, "CIRCLE4"}},
                            {{{0.7f, 1.1f}, {1.5f, 2, 1}}}, {10, 20, 0});
  // B stands at (100, -10) in the world, the holder's (100, -50) plus its own (0, 40), yet its
  // first spike must still read (-2.5, 0).
  MakePiece("B", 3, -1.75f, {}, {{{-2.5f, 0}, {0.8765432f, 0.8765432f, 1}}, {{1e-05f, 123.4567f}, {2, 2, 1}}},
            {0, 40, 0}, holder);
  MakePiece("C", 987.6543f, -0.0001234568f, {{{3.5f, -4}, "Circle2"}, {{0, 0}, "circle3"}}, {}, {-3, 0, 0});
  // Counted before writing, so a working copy that outlives the frame shows up as a difference at
  // the end.
  const size_t objectsBefore = h.engine().ObjectCount();

  auto pieces = WriteAndRead();
  ASSERT_EQ(pieces.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pieces[i].levelPieceIndex, i);

  struct Circle {
    float x, y;
    Type type;
  };
  struct Spike {
    float x, y, scale;
  };
  struct Piece {
    float top, bottom;
    std::vector<Circle> circles;
    std::vector<Spike> spikes;
  };
  const Piece expected[] = {
      {5.123457f, -2, {{-1.234567f, 0.3333333f, Type::CIRCLE_1}, {2, 7.654321f, Type::CIRCLE_4}}, {{0.7f, 1.1f, 1.5f}}},
      {3, -1.75f, {}, {{-2.5f, 0, 0.8765432f}, {1e-05f, 123.4567f, 2}}},
      {987.6543f, -0.0001234568f, {{3.5f, -4, Type::CIRCLE_2}, {0, 0, Type::CIRCLE_3}}, {}},
  };
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE("piece " + std::to_string(i));
    const LevelPieceModel& got = pieces[i];
    const Piece& want = expected[i];
    EXPECT_TRUE(SameToSevenDigits(got.topBorderY, want.top));
    EXPECT_TRUE(SameToSevenDigits(got.bottomBorderY, want.bottom));
    ASSERT_EQ(got.circles.size(), want.circles.size());
    for (size_t k = 0; k < want.circles.size(); ++k) {
      EXPECT_TRUE(SameToSevenDigits(got.circles[k].position.x, want.circles[k].x));
      EXPECT_TRUE(SameToSevenDigits(got.circles[k].position.y, want.circles[k].y));
      EXPECT_EQ(got.circles[k].circleType, want.circles[k].type);
    }
    ASSERT_EQ(got.spikes.size(), want.spikes.size());
    for (size_t k = 0; k < want.spikes.size(); ++k) {
      EXPECT_TRUE(SameToSevenDigits(got.spikes[k].position.x, want.spikes[k].x));
      EXPECT_TRUE(SameToSevenDigits(got.spikes[k].position.y, want.spikes[k].y));
      EXPECT_TRUE(SameToSevenDigits(got.spikes[k].scale, want.spikes[k].scale));
    }
  }

  // The originals stay where they were and the working copies are gone after the frame.
  EXPECT_EQ(a->transform().position(), (Vector3{10, 20, 0}));
  EXPECT_EQ(a->transform().parent(), nullptr);
  h.Step();
  // A copy left under the writer shows here, one left elsewhere in the object count below.
  EXPECT_EQ(writerObject->transform().childCount(), 0);
  EXPECT_EQ(h.engine().ObjectCount(), objectsBefore);
}

TEST_F(GenerateJsonTest, WritesOnlyActiveChildrenAndTaggedCircles) {
  // Being inactive drops circles and spikes alike, but the tag matters for circles alone: the
  // circle at (3, 3) is dropped for its tag, while the spike at (7, 7) has the same tag and is
  // kept.
  MakePiece("Mixed", 4, -2,
            {{{1, 1}, "circle1"},
             {{2, 2}, "circle2", "Circle", /*active=*/false},
             {{3, 3}, "circle3", "Untagged"},
             {{4, 4}, "circle4"}},
            {{{5, 5}}, {{6, 6}, {1, 1, 1}, /*active=*/false}, {{7, 7}, {1, 1, 1}, true, "Untagged"}});
  auto pieces = WriteAndRead();
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].circles,
            (std::vector<CircleModel>{{{1, 1}, Type::CIRCLE_1}, {{4, 4}, Type::CIRCLE_4}}));
  ASSERT_EQ(pieces[0].spikes.size(), 2u);
  EXPECT_EQ(pieces[0].spikes[0].position, (Vector2{5, 5}));
  EXPECT_EQ(pieces[0].spikes[1].position, (Vector2{7, 7}));
}

TEST_F(GenerateJsonTest, CircleWithAnUnknownSpriteIsLeftOutWithOneLogLine) {
  // An unrecognised sprite costs only its own circle. The piece is still written, even when no
  // circle is left in it, and lastError stays empty, as WriteAndRead checks. A circle with no
  // sprite at all is a fault instead, as the next test shows.
  MakePiece("Odd", 4, -2, {{{1, 1}, "square"}, {{2, 2}, "circle2"}}, {});
  MakePiece("OnlyOdd", 4, -2, {{{3, 3}, "circle5"}}, {{{1, 1}}});
  engine::LogCapture log;
  auto pieces = WriteAndRead();
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].circles, (std::vector<CircleModel>{{{2, 2}, Type::CIRCLE_2}}));
  EXPECT_TRUE(pieces[1].circles.empty());
  EXPECT_EQ(pieces[1].spikes.size(), 1u);
  EXPECT_EQ(log.Count(), 2) << log.Text();
  EXPECT_TRUE(log.Contains("piece 0 \"Odd\" circle \"circle0\": sprite \"square\"")) << log.Text();
  EXPECT_TRUE(log.Contains("piece 1 \"OnlyOdd\" circle \"circle0\": sprite \"circle5\"")) << log.Text();
}

TEST_F(GenerateJsonTest, UnwritablePieceGivesEmptyTextAndTheFault) {
  struct Case {
    const char* label;
    std::function<void(GameObject* piece)> spoil;
    std::string error;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Child names are matched by case, so renaming "Circles" to "circles" makes it missing.
  // Destroyed parts count as missing at once, since the write follows in the same frame. A
  // destroyed piece is reported by index without a name. An infinite scale is refused; JSON has no
  // number for infinity.
  const std::vector<Case> cases = {
      {"no top border", [](GameObject* p) { p->transform().Find("BorderTop")->gameObject()->SetName("Top"); },
       R"(piece 1 "Bad": missing child "BorderTop")"},
      {"no bottom border", [](GameObject* p) { p->transform().Find("BorderBottom")->gameObject()->SetName("x"); },
       R"(piece 1 "Bad": missing child "BorderBottom")"},
      {"no circles", [](GameObject* p) { p->transform().Find("Circles")->gameObject()->SetName("circles"); },
       R"(piece 1 "Bad": missing child "Circles")"},
      {"no obstacles", [this](GameObject* p) { h.engine().Destroy(p->transform().Find("Obstacles")->gameObject()); },
       R"(piece 1 "Bad": missing child "Obstacles")"},
      {"circle without renderer",
       [this](GameObject* p) { h.engine().Destroy(p->transform().Find("Circles/circle0")->gameObject()->GetComponent<engine::SpriteRenderer>()); },
       R"(piece 1 "Bad" circle "circle0": no sprite)"},
      {"circle without sprite",
       [](GameObject* p) { p->transform().Find("Circles/circle0")->gameObject()->GetComponent<engine::SpriteRenderer>()->sprite = {}; },
       R"(piece 1 "Bad" circle "circle0": no sprite)"},
      {"infinite scale",
       [inf](GameObject* p) { p->transform().Find("Obstacles/spike0")->SetLocalScale({inf, 1, 1}); },
       R"(piece 1 "Bad" spike "spike0" scale is not a finite number)"},
      {"piece destroyed", [this](GameObject* p) { h.engine().Destroy(p); }, "piece 1: no scene object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Restarting the list keeps the bad piece at index 1, as the expected texts say. Pieces of
    // earlier cases are no longer listed, so they are not written again.
    writer->levelPieces.clear();
    MakePiece("Good", 4, -2, {{{1, 1}}}, {{{2, 2}}});
    c.spoil(MakePiece("Bad", 4, -2, {{{1, 1}}}, {{{2, 2}}}));
    engine::LogCapture log;
    // The good piece 0 comes first, yet none of its text is returned: a fault leaves no partial
    // document.
    EXPECT_EQ(writer->GenerateLevelJson(), "");
    EXPECT_EQ(writer->lastError(), c.error);
    EXPECT_EQ(log.Count(), 1);
    EXPECT_TRUE(log.Contains(c.error)) << log.Text();
    h.Step();
  }
  // A piece reference that never pointed anywhere fails the same way.
  writer->levelPieces = {nullptr};
  EXPECT_EQ(writer->GenerateLevelJson(), "");
  EXPECT_EQ(writer->lastError(), "piece 0: no scene object");
  // The next good write clears the fault.
  writer->levelPieces.clear();
  MakePiece("Good", 4, -2, {}, {});
  EXPECT_NE(writer->GenerateLevelJson(), "");
  EXPECT_EQ(writer->lastError(), "");
}

}  // namespace
