/*
 * Feeds level text to LevelFileReader::Parse and checks both outcomes: a list of pieces with the
 * error left empty, or no list and an error that names the fault and often its place. Good text
 * goes through ParseOk, which hands back the pieces for closer checks. Bad text comes from a
 * table, where File and the ready-made circle and spike lists help keep the fault under test as
 * the one difference from a readable piece. Comments and trailing commas count as good text,
 * although standard JSON forbids them.
 */
#include "level/LevelFileReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using orbit::CircleModel;
using orbit::LevelFileReader;
using orbit::LevelPieceModel;
using orbit::SpikeModel;
using Type = CircleModel::CircleType;

namespace {

// Also holds Parse to leaving the error empty on success. A failed parse is recorded and gives an
// empty list, so callers assert the size before they index.
std::vector<LevelPieceModel> ParseOk(std::string_view text) {
  std::string error;
  auto pieces = LevelFileReader::Parse(text, error);
  EXPECT_TRUE(pieces.has_value()) << error;
  EXPECT_EQ(error, "");
  return pieces.value_or(std::vector<LevelPieceModel>{});
}

TEST(LevelFileReaderTest, ReadsPiecesInFileOrder) {
  // Integers count as numbers; keys the file does not need are ignored.
  auto pieces = ParseOk(R"({"LevelPieces": [
    {"TopBorder": 4.5, "BottomBorder": -2, "Note": "first",
     "Circles": [{"Position": {"x": -1.25, "y": 0.5}, "Type": "CIRCLE_3"},
                 {"Position": {"x": 2, "y": 3.75}, "Type": "circle_3"},
                 {"Position": {"x": 0, "y": 1e-05}, "Type": "Circle_3"}],
     "Spikes": [{"Position": {"x": 1, "y": -0.5}, "Scale": 1.5}]},
    {"TopBorder": 3, "BottomBorder": -2.25, "Circles": [], "Spikes": []},
    {"TopBorder": 0.1, "BottomBorder": 0, "Circles": [{"Position": {"x": 1, "y": 2}, "Type": "CIRCLE_4"}],
     "Spikes": [{"Position": {"x": -3, "y": 4}, "Scale": 2}, {"Position": {"x": 5, "y": 6}, "Scale": 0.75}]}
  ]})");
  ASSERT_EQ(pieces.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pieces[i].levelPieceIndex, i);
    // Records come out of the reader disabled; the loader's tests expect the flag to be on only
    // for those laid out.
    EXPECT_FALSE(pieces[i].isEnabled);
  }
  EXPECT_EQ(pieces[0].topBorderY, 4.5f);
  EXPECT_EQ(pieces[0].bottomBorderY, -2.f);
  // The three Type texts differ only in letter case and give the same type.
  EXPECT_EQ(pieces[0].circles, (std::vector<CircleModel>{{{-1.25f, 0.5f}, Type::CIRCLE_3},
                                                         {{2, 3.75f}, Type::CIRCLE_3},
                                                         {{0, 1e-05f}, Type::CIRCLE_3}}));
  EXPECT_EQ(pieces[0].spikes, (std::vector<SpikeModel>{{{1, -0.5f}, 1.5f}}));
  EXPECT_EQ(pieces[1].topBorderY, 3.f);
  EXPECT_EQ(pieces[1].bottomBorderY, -2.25f);
  EXPECT_TRUE(pieces[1].circles.empty());
  EXPECT_TRUE(pieces[1].spikes.empty());
  // 0.1 has no exact binary form, so this equality holds only if the reader arrives at the same
  // nearest float as the literal.
  EXPECT_EQ(pieces[2].topBorderY, 0.1f);
  EXPECT_EQ(pieces[2].circles, (std::vector<CircleModel>{{{1, 2}, Type::CIRCLE_4}}));
  EXPECT_EQ(pieces[2].spikes, (std::vector<SpikeModel>{{{-3, 4}, 2}, {{5, 6}, 0.75f}}));
}

TEST(LevelFileReaderTest, EmptyPieceListReadsAsNoPieces) {
  // An empty list is valid here, unlike a missing "LevelPieces" key. Whether there are enough
  // pieces to play is left to the loader, whose tests refuse a file with two.
  EXPECT_TRUE(ParseOk(R"({"LevelPieces": []})").empty());
}

TEST(LevelFileReaderTest, AcceptsCommentsAndTrailingCommas) {
  // The comments hold commas and brackets of their own, which must not be taken for structure.
  // After the last spike a comment stands between the comma and the closing bracket, so a trailing
  // comma has to be recognised across it.
  auto pieces = ParseOk(R"(// level file
{
  "LevelPieces": [ /* one piece, ] */
    {
      "TopBorder": 4, // top
      "BottomBorder": -2,
      "Circles": [
        {"Position": {"x": 1, "y": 2,}, "Type": "CIRCLE_2",},
        {"Position": {"x": 3, "y": 4}, "Type": "CIRCLE_1"}, // , ]
      ],
      "Spikes": [ {"Position": {"x": 5, "y": 6}, "Scale": 1.5}, /* last */ ],
    },
  ],
}
)");
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].topBorderY, 4.f);
  EXPECT_EQ(pieces[0].circles,
            (std::vector<CircleModel>{{{1, 2}, Type::CIRCLE_2}, {{3, 4}, Type::CIRCLE_1}}));
  EXPECT_EQ(pieces[0].spikes, (std::vector<SpikeModel>{{{5, 6}, 1.5f}}));
}

// Wraps one piece's text into a file.
std::string File(const std::string& piece) { return R"({"LevelPieces": [)" + piece + "]}"; }
// This fragment and the next are each one key with its value and no comma around it, so a case can
// leave one out or put a faulty list in its place.
const std::string kCircles = R"("Circles": [{"Position": {"x": 1, "y": 2}, "Type": "CIRCLE_1"}])";
const std::string kSpikes = R"("Spikes": [{"Position": {"x": 1, "y": 2}, "Scale": 1}])";
// Has to stay below the two strings it joins: namespace-scope variables in one file are
// initialised from top to bottom, and placed earlier it would read strings not yet constructed.
const std::string kGoodPiece = R"({"TopBorder": 4, "BottomBorder": -2, )" + kCircles + ", " + kSpikes + "}";

TEST(LevelFileReaderTest, BadTextFailsWithTheFaultNamed) {
  struct Case {
    const char* label;
    // A std::string rather than a char pointer, because two of the texts hold a NUL byte, at which
    // a pointer's text would end.
    std::string text;
    // Indices in it count from 0, so a fault in the second piece reads "piece 1".
    std::string error;  // part of the expected error text
  };
  // "NUL inside" passes its length, 20, because the text would otherwise end at the NUL; 14
  // characters precede it, hence offset 14. One trailing comma is forgiven, but not two, nor one
  // with no element before it. Numbers meet two limits: 1e39 is beyond a float, whose maximum is
  // about 3.4e38, while 3e38 fits and then fails the border range. A scale may be negative within
  // its range, but 0 is refused. Equal borders fail like inverted ones. Keys are matched by case,
  // although circle types are not.
  const std::vector<Case> cases = {
      {"empty", "", "text is empty"},
      {"NUL byte", File(kGoodPiece) + std::string(1, '\0'), "NUL byte at offset"},
      {"NUL inside", std::string("{\"LevelPieces\"\0: []}", 20), "NUL byte at offset 14"},
      {"not JSON", "LevelPieces: [", "not JSON: "},
      {"unclosed", File(kGoodPiece).substr(0, 40), "not JSON: "},
      {"blanks only", " \n\t", "not JSON: "},
      {"lone comma", R"({"LevelPieces": [,]})", "not JSON: "},
      {"double comma", File(kGoodPiece + ",,"), "not JSON: "},
      {"root array", "[]", "root is not an object"},
      {"no pieces key", R"({"levelpieces": []})", R"(root: missing key "LevelPieces")"},
      {"pieces not array", R"({"LevelPieces": {}})", R"(root: "LevelPieces" is not an array)"},
      {"piece not object", File("3"), "piece 0: not an object"},
      {"missing top in second piece",
       File(kGoodPiece + R"(, {"BottomBorder": -2, )" + kCircles + ", " + kSpikes + "}"),
       R"(piece 1: missing key "TopBorder")"},
      {"key case", File(R"({"topBorder": 4, "BottomBorder": -2, )" + kCircles + ", " + kSpikes + "}"),
       R"(piece 0: missing key "TopBorder")"},
      {"missing bottom", File(R"({"TopBorder": 4, )" + kCircles + ", " + kSpikes + "}"),
       R"(piece 0: missing key "BottomBorder")"},
      {"missing circles", File(R"({"TopBorder": 4, "BottomBorder": -2, )" + kSpikes + "}"),
       R"(piece 0: missing key "Circles")"},
      {"missing spikes", File(R"({"TopBorder": 4, "BottomBorder": -2, )" + kCircles + "}"),
       R"(piece 0: missing key "Spikes")"},
      {"border as string", File(R"({"TopBorder": "4", "BottomBorder": -2, )" + kCircles + ", " + kSpikes + "}"),
       R"(piece 0: "TopBorder" is not a number)"},
      {"border as bool", File(R"({"TopBorder": true, "BottomBorder": -2, )" + kCircles + ", " + kSpikes + "}"),
       R"(piece 0: "TopBorder" is not a number)"},
      {"border beyond float", File(R"({"TopBorder": 1e39, "BottomBorder": -2, )" + kCircles + ", " + kSpikes + "}"),
       R"(piece 0: "TopBorder" is out of float range)"},
      // Finite but absurd: the field cannot be laid out from these.
      {"border far off", File(R"({"TopBorder": 3e38, "BottomBorder": -2, )" + kCircles + ", " + kSpikes + "}"),
       R"(piece 0: "TopBorder" 3e+38 is out of range (-1000 to 1000))"},
      {"borders inverted", File(R"({"TopBorder": -2, "BottomBorder": 4, )" + kCircles + ", " + kSpikes + "}"),
       R"(piece 0: "BottomBorder" 4 is not below "TopBorder" -2)"},
      {"borders equal", File(R"({"TopBorder": 3, "BottomBorder": 3, )" + kCircles + ", " + kSpikes + "}"),
       R"(piece 0: "BottomBorder" 3 is not below "TopBorder" 3)"},
      {"circle far off",
       File(R"({"TopBorder": 4, "BottomBorder": -2, "Circles": [{"Position": {"x": -1e6, "y": 2}, "Type": "CIRCLE_1"}], )" +
            kSpikes + "}"),
       R"(piece 0 circle 0 "Position": "x" -1e+06 is out of range)"},
      {"spike far off",
       File(R"({"TopBorder": 4, "BottomBorder": -2, )" + kCircles +
            R"(, "Spikes": [{"Position": {"x": 1, "y": 1000.5}, "Scale": 1}]})"),
       R"(piece 0 spike 0 "Position": "y" 1000.5 is out of range)"},
      {"spike huge",
       File(R"({"TopBorder": 4, "BottomBorder": -2, )" + kCircles +
            R"(, "Spikes": [{"Position": {"x": 1, "y": 2}, "Scale": -1e30}]})"),
       R"(piece 0 spike 0: "Scale" -1e+30 is out of range (-100 to 100))"},
      {"spike of no size",
       File(R"({"TopBorder": 4, "BottomBorder": -2, )" + kCircles +
            R"(, "Spikes": [{"Position": {"x": 1, "y": 2}, "Scale": 0}]})"),
       R"(piece 0 spike 0: "Scale" 0 is too small)"},
      {"circles not array", File(R"({"TopBorder": 4, "BottomBorder": -2, "Circles": {}, )" + kSpikes + "}"),
       R"(piece 0: "Circles" is not an array)"},
      {"circle not object", File(R"({"TopBorder": 4, "BottomBorder": -2, "Circles": [[]], )" + kSpikes + "}"),
       "piece 0 circle 0: not an object"},
      {"circle without type",
       File(R"({"TopBorder": 4, "BottomBorder": -2, "Circles": [{"Position": {"x": 1, "y": 2}}], )" + kSpikes + "}"),
       R"(piece 0 circle 0: missing key "Type")"},
      {"unknown type in second circle",
       File(R"({"TopBorder": 4, "BottomBorder": -2, "Circles": [{"Position": {"x": 1, "y": 2}, "Type": "CIRCLE_1"},
             {"Position": {"x": 1, "y": 2}, "Type": "CIRCLE_9"}], )" + kSpikes + "}"),
       R"(piece 0 circle 1: unknown circle type "CIRCLE_9")"},
      {"type as number",
       File(R"({"TopBorder": 4, "BottomBorder": -2, "Circles": [{"Position": {"x": 1, "y": 2}, "Type": 2}], )" +
            kSpikes + "}"),
       R"(piece 0 circle 0: "Type" is not a string)"},
      // The comma and bracket inside the string are the value, not a trailing comma.
      {"type text kept whole",
       File(R"({"TopBorder": 4, "BottomBorder": -2, "Circles": [{"Position": {"x": 1, "y": 2}, "Type": "circle_9, ]"}], )" +
            kSpikes + "}"),
       R"(unknown circle type "circle_9, ]")"},
      {"position missing",
       File(R"({"TopBorder": 4, "BottomBorder": -2, "Circles": [{"Type": "CIRCLE_1"}], )" + kSpikes + "}"),
       R"(piece 0 circle 0: missing key "Position")"},
      {"spike position without y",
       File(R"({"TopBorder": 4, "BottomBorder": -2, )" + kCircles +
            R"(, "Spikes": [{"Position": {"x": 1}, "Scale": 1}]})"),
       R"(piece 0 spike 0 "Position": missing key "y")"},
      {"position as array",
       File(R"({"TopBorder": 4, "BottomBorder": -2, )" + kCircles +
            R"(, "Spikes": [{"Position": [1, 2], "Scale": 1}]})"),
       R"(piece 0 spike 0: "Position" is not an object)"},
      {"spike without scale",
       File(R"({"TopBorder": 4, "BottomBorder": -2, )" + kCircles + R"(, "Spikes": [{"Position": {"x": 1, "y": 2}}]})"),
       R"(piece 0 spike 0: missing key "Scale")"},
      {"scale as null",
       File(R"({"TopBorder": 4, "BottomBorder": -2, )" + kCircles +
            R"(, "Spikes": [{"Position": {"x": 1, "y": 2}, "Scale": null}]})"),
       R"(piece 0 spike 0: "Scale" is not a number)"},
  };
  // The good piece itself reads, so each failure comes from its one fault.
  ASSERT_EQ(ParseOk(File(kGoodPiece)).size(), 1u);
  for (const Case& c : cases) {
    std::string error;
    // Declared outside the macro so the result outlives its statement. A fault has to come back as
    // an empty optional plus error text, not as an exception; if Parse does throw, this stays
    // empty and the label tells which case it was.
    std::optional<std::vector<LevelPieceModel>> pieces;
    EXPECT_NO_THROW(pieces = LevelFileReader::Parse(c.text, error)) << c.label;
    EXPECT_FALSE(pieces.has_value()) << c.label;
    // A substring is enough, so the wording after "not JSON: " is left open.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.label << ": " << error;
  }
}

}  // namespace
