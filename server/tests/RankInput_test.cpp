/*
 * Feeds form bodies and request targets to the parsers and checks what comes out: a value when the
 * input is accepted, otherwise an error text that is compared word for word. Optional fields are
 * returned through pointers, and a caller that passes none has the field refused as unknown. The
 * limits are tested from both sides, with the last accepted value in one test and the first
 * refused one in another.
 */
#include "RankInput.h"

#include <gtest/gtest.h>

namespace orbit::server {
namespace {

TEST(RankInput, UploadFormIsReadExactly) {
  auto parsed = ParseUpload("id=2024_01_02_03_04_05&score=37&level=1");
  // This has to be an ASSERT: the lines after it dereference value, which is undefined when the
  // parse failed.
  ASSERT_TRUE(parsed.value) << parsed.error;
  EXPECT_EQ(parsed.value->id, "2024_01_02_03_04_05");
  EXPECT_EQ(parsed.value->score, 37);
  EXPECT_EQ(parsed.value->level, 1);

  // Field order is free and escapes are decoded (%5F is "_").
  parsed = ParseUpload("level=1000&score=1000000&id=12%5F3");
  ASSERT_TRUE(parsed.value) << parsed.error;
  EXPECT_EQ(parsed.value->id, "12_3");
  EXPECT_EQ(parsed.value->score, 1000000);
  EXPECT_EQ(parsed.value->level, 1000);

  // These are the lower limits: score 0 and level 1 pass, while -1 and 0 are refused in
  // UploadFormRefusals.
  EXPECT_TRUE(ParseUpload("id=1&score=0&level=1").value);
  // An id may have 64 digits; the refusal table shows that 65 is one too many.
  EXPECT_TRUE(ParseUpload("id=" + std::string(64, '9') + "&score=1&level=1").value);
}

// A proof is taken as the fourth field only, after the three every client sends, and only
// by a caller that asks for it.
TEST(RankInput, ProofComesLastOrNotAtAll) {
  std::string proof;
  // Starts as true so that the first parse must clear it; a parser that only ever set the flag
  // would fail here.
  bool hasProof = true;
  auto parsed = ParseUpload("id=7&score=5&level=1", &proof, &hasProof);
  ASSERT_TRUE(parsed.value);
  EXPECT_FALSE(hasProof);

  parsed = ParseUpload("id=7&score=5&level=1&proof=AQID", &proof, &hasProof);
  ASSERT_TRUE(parsed.value) << parsed.error;
  EXPECT_TRUE(hasProof);
  EXPECT_EQ(proof, "AQID");
  EXPECT_EQ(parsed.value->score, 5);

  // The first two put the proof ahead of a required field, the third sends it twice. All three
  // contain the required fields, so only the position or the repeat can refuse them.
  for (const char* body : {"proof=AQID&id=7&score=5&level=1", "id=7&score=5&proof=AQID&level=1",
                           "id=7&score=5&level=1&proof=AQID&proof=AQID"}) {
    EXPECT_FALSE(ParseUpload(body, &proof, &hasProof).value) << body;
  }
  EXPECT_EQ(ParseUpload("id=7&score=5&level=1&proof=AQID").error, "unknown field");
}

// The install key rides among the fields, before the proof; a caller that takes no key
// refuses one.
TEST(RankInput, TheKeyComesBeforeTheProof) {
  const std::string key = "0123456789abcdef0123456789abcdef";
  std::string proof, got;
  bool hasProof = false;
  auto parsed = ParseUpload("id=7&score=5&level=1&key=" + key + "&proof=AQID", &proof, &hasProof, &got);
  ASSERT_TRUE(parsed.value) << parsed.error;
  EXPECT_EQ(got, key);
  EXPECT_EQ(proof, "AQID");
  EXPECT_TRUE(ParseUpload("id=7&score=5&level=1", &proof, &hasProof, &got).value);
  // got still held the key of the earlier parse, so an empty string shows that a form without a
  // key resets it.
  EXPECT_EQ(got, "");
  EXPECT_EQ(ParseUpload("id=7&score=5&level=1&key=" + key).error, "unknown field");
  // The 65 letters are ones a good key may contain, so their number is what is wrong. The last one
  // decodes to a good key followed by a space, which is not trimmed off.
  for (const std::string& bad : {std::string("short"), std::string(65, 'a'), key + "%20"})
    EXPECT_EQ(ParseUpload("id=7&score=5&level=1&key=" + bad, &proof, &hasProof, &got).error, "bad key") << bad;

  auto ticket = ParseTicketRequest("id=2027_01_03_13_38_54_4821&level=1&key=" + key);
  ASSERT_TRUE(ticket.value) << ticket.error;
  EXPECT_EQ(ticket.value->id, "2027_01_03_13_38_54_4821");
  EXPECT_EQ(ticket.value->key, key);
  // The key is optional in a ticket request, while id and level are both required.
  EXPECT_TRUE(ParseTicketRequest("id=7&level=1").value);
  EXPECT_EQ(ParseTicketRequest("id=7").error, "missing field");
  EXPECT_EQ(ParseTicketRequest("id=7&level=1&score=3").error, "unknown field");
}

TEST(RankInput, UploadFormRefusals) {
  // Several rows would pass a lenient reader: 1%00 is a good id if the text is cut at the zero
  // byte, 0x10 and 1e2 could be read as 16 and 100, both in range, and the twenty nines do not fit
  // in 64 bits, so they must not wrap into a small score.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "missing field"},
      {"id=1&score=2", "missing field"},
      {"id=1&score=2&level=1&time=5", "unknown field"},
      {"id=1&id=2&score=2&level=1", "repeated field id"},
      {"id=1&score=2&level", "malformed form"},
      {"id=1&score=2&level=1&", "malformed form"},
      {"id=1&score=2&level=%4", "malformed form"},
      {"id=1&score=2&level=%zz", "malformed form"},
      {"=1&score=2&level=1", "malformed form"},
      {"id=&score=2&level=1", "bad id"},
      {"id=abc&score=2&level=1", "bad id"},
      {"id=1-2&score=2&level=1", "bad id"},
      {"id=1%00&score=2&level=1", "bad id"},
      {"id=1+2&score=2&level=1", "bad id"},
      {"id=" + std::string(65, '1') + "&score=2&level=1", "bad id"},
      {"id=1&score=-1&level=1", "bad score"},
      {"id=1&score=+5&level=1", "bad score"},
      {"id=1&score=1000001&level=1", "bad score"},
      {"id=1&score=99999999999999999999&level=1", "bad score"},
      {"id=1&score=1.5&level=1", "bad score"},
      {"id=1&score=0x10&level=1", "bad score"},
      {"id=1&score= 5&level=1", "bad score"},
      {"id=1&score=&level=1", "bad score"},
      {"id=1&score=5&level=0", "bad level"},
      {"id=1&score=5&level=1001", "bad level"},
      {"id=1&score=5&level=1e2", "bad level"},
  };
  for (const auto& [body, reason] : cases) {
    auto parsed = ParseUpload(body);
    EXPECT_FALSE(parsed.value) << body;
    EXPECT_EQ(parsed.error, reason) << body;
  }
}

TEST(RankInput, QueryLevelAfterOneOrTwoQuestionMarks) {
  // One extra question mark is tolerated, a third is not. The level must be the sole field, so a
  // repeat or a page number refuses the whole query, and %65 decodes to e in the field name too.
  const std::vector<std::pair<std::string, std::optional<int>>> cases = {
      {"/Rank/Slate042/get_rank_slate042.php??level=1", 1},
      {"/Rank/Slate042/get_rank_slate042.php?level=1", 1},
      {"/x?level=1000", 1000},
      {"/x???level=1", std::nullopt},
      {"/x", std::nullopt},
      {"/x?", std::nullopt},
      {"/x??", std::nullopt},
      {"/x?level=", std::nullopt},
      {"/x?level=0", std::nullopt},
      {"/x?level=1001", std::nullopt},
      {"/x?level=-1", std::nullopt},
      {"/x?level=1&level=2", std::nullopt},
      {"/x?level=1&page=2", std::nullopt},
      {"/x?lev%65l=1", 1},
  };
  for (const auto& [target, level] : cases) {
    auto parsed = ParseQueryLevel(target);
    EXPECT_EQ(parsed.value, level) << target;
    // An error text is present exactly when there is no value, so callers can rely on either one.
    EXPECT_EQ(parsed.error.empty(), level.has_value()) << target;
  }
}

}  // namespace
}  // namespace orbit::server
