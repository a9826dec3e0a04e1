/*
 * Checks the JSON helpers: a strict and a tolerant reader that return a value or an error text, a
 * typed getter with a fallback, and a writer. The tolerant reader forgives comments and one
 * trailing comma, and nothing else tried here. Bad input must come back as a result, never as an
 * exception.
 */
#include "engine/services/Json.h"

#include <gtest/gtest.h>

using engine::JsonGet;
using engine::JsonParse;
using engine::JsonParseTolerant;
using nlohmann::json;

namespace {

TEST(Json, TolerantReaderTakesCommentsAndTrailingCommas) {
  struct Case {
    const char* text;
    json expected;
  };
  // In a braced json list, pairs that start with a string make an object and anything else an
  // array, so json{1} means [1].
  const Case cases[] = {
      {"[1, 2,]", json{1, 2}},
      {R"({"a": 1,})", json{{"a", 1}}},
      {"{\"a\": [1, // one\n], /* last */ }", json{{"a", json{1}}}},
      {"[1, /* , ] */ 2 , \n\t]", json{1, 2}},
      // Commas and brackets inside strings are text, escaped quotes included.
      {R"({"s": ",]", "t": "a\",}",})", json{{"s", ",]"}, {"t", "a\",}"}}},
      {"{\"url\": \"http://x/y\", } // after", json{{"url", "http://x/y"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto result = JsonParseTolerant(c.text);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(*result.value, c.expected);
    EXPECT_TRUE(result.error.empty());
  }
}

TEST(Json, BadTextFailsWithErrorTextInsteadOfThrowing) {
  // Doubled or lone commas stay errors for both readers. The NUL cases give their length, 9 and 7,
  // or the text would end at the NUL.
  const std::string cases[] = {
      "",
      "{",
      "[1,,2]",
      "[,]",
      "[1,,]",
      R"({"a":,})",
      "{\"a\": 1} trailing",
      std::string("{\"a\": 1}\0", 9),
      std::string("[\"a\0b\"]", 7),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(testing::PrintToString(text));
    auto strict = JsonParse(text);
    auto tolerant = JsonParseTolerant(text);
    EXPECT_FALSE(strict);
    EXPECT_FALSE(tolerant);
    EXPECT_FALSE(strict.error.empty());
    EXPECT_FALSE(tolerant.error.empty());
    // The message has to name the NUL, which is invisible when the text is printed.
    if (text.find('\0') != std::string::npos) EXPECT_NE(strict.error.find("NUL"), std::string::npos);
  }
  // The strict reader stays strict.
  EXPECT_FALSE(JsonParse("[1,]"));
  EXPECT_FALSE(JsonParse("// c\n[1]"));
}

TEST(Json, GetGivesFallbackOnMissingOrWrongType) {
  const json obj = json::parse(R"({"i": 37, "neg": -1, "big": 1099511627776, "f": 3.5,
      "s": "37", "b": true, "n": null, "arr": [1]})");
  // The fallback's type is the type asked for, so 0 asks for an int and 0.0 for a double.
  EXPECT_EQ(JsonGet(obj, "i", 0), 37);
  EXPECT_EQ(JsonGet(obj, "s", 0), 0);
  EXPECT_EQ(JsonGet(obj, "f", 0), 0);  // no silent truncation of 3.5
  EXPECT_EQ(JsonGet(obj, "big", 0), 0);  // beyond 32 bits
  EXPECT_EQ(JsonGet<std::int64_t>(obj, "big", 0), 1099511627776);
  // -1 does not wrap to a large unsigned number.
  EXPECT_EQ(JsonGet<unsigned>(obj, "neg", 5u), 5u);
  EXPECT_EQ(JsonGet(obj, "b", 0), 0);
  EXPECT_EQ(JsonGet(obj, "missing", 8), 8);
  // A whole number is accepted as a double, though 3.5 is not accepted as an int.
  EXPECT_DOUBLE_EQ(JsonGet(obj, "i", 0.0), 37.0);
  EXPECT_DOUBLE_EQ(JsonGet(obj, "f", 0.0), 3.5);
  EXPECT_FLOAT_EQ(JsonGet(obj, "s", 1.f), 1.f);
  EXPECT_EQ(JsonGet(obj, "b", false), true);
  EXPECT_EQ(JsonGet(obj, "i", false), false);
  EXPECT_EQ(JsonGet(obj, "s", ""), "37");
  EXPECT_EQ(JsonGet(obj, "i", "none"), "none");
  EXPECT_EQ(JsonGet(obj, "n", "none"), "none");
  // With a json fallback the value is returned as it is, whatever its type.
  EXPECT_EQ(JsonGet(obj, "arr", json()), json{1});
  // Not an object at all.
  EXPECT_EQ(JsonGet(json{1, 2}, "i", 4), 4);
  EXPECT_EQ(JsonGet(json("text"), "i", "x"), "x");
}

TEST(Json, WriterNeverThrowsOnInvalidUtf8) {
  // The byte FF is never valid in UTF-8 and becomes EF BF BD, the replacement character; the
  // library's default is to throw.
  EXPECT_EQ(engine::JsonWrite(json("a\xFF")), "\"a\xEF\xBF\xBD\"");
  EXPECT_EQ(engine::JsonWrite(json{{"k", 1}}), R"({"k":1})");
}

}  // namespace
