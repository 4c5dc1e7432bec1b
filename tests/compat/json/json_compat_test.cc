/*
 * Pins down how json_compat reads and writes JSON, down to the exact bytes. The reading tests pass
 * texts to Parse, which reports success as a bool and fills the given Json::Value, and then check
 * type, value or member order. The writing tests build values by hand and compare the output of
 * FastWrite and StyledWrite with literal strings. The last test joins both halves by parsing,
 * writing and parsing again. The tests share no state and can run in any order.
 */
#include "compat/json/json_compat.h"

#include <gtest/gtest.h>

namespace {

// |value| is a double for all types, which is exact here: each integer in the table fits a double
// without rounding.
struct NumberCase {
  const char* text;
  Json::ValueType type;
  double value;
};

// The integer types end a little before their limits. 4294967289 is still unsigned, but
// 4294967290, whose leading digits 429496729 are a tenth of the unsigned limit, is already real.
// Likewise -2147483640 is real although an int could hold it.
TEST(JsonCompatReadTest, ClassifiesNumbersAsTheOldReaderDid) {
  const NumberCase cases[] = {
      {"0", Json::intValue, 0},
      {"-0", Json::intValue, 0},
      {"2147483647", Json::intValue, 2147483647.0},
      {"2147483648", Json::uintValue, 2147483648.0},
      {"4294967289", Json::uintValue, 4294967289.0},
      {"4294967290", Json::realValue, 4294967290.0},
      {"4294967295", Json::realValue, 4294967295.0},
      {"-214748364", Json::intValue, -214748364.0},
      {"-2147483640", Json::realValue, -2147483640.0},
      {"-2147483648", Json::realValue, -2147483648.0},
      {"12345678901", Json::realValue, 12345678901.0},
      {"00000000000000007", Json::intValue, 7},  // leading zeros add nothing
      {"1.5", Json::realValue, 1.5},
      {"1e3", Json::realValue, 1000},
      {"1E3", Json::realValue, 1000},
      {"1e+3", Json::realValue, 1000},
      {"2.0", Json::realValue, 2.0},
      {"1-2", Json::realValue, 1},  // a later '-' makes a real; the read stops
  };
  for (const auto& c : cases) {
    Json::Value value;
    ASSERT_TRUE(json_compat::Parse(c.text, &value)) << c.text;
    EXPECT_EQ(value.type(), c.type) << c.text;
    EXPECT_EQ(value.asDouble(), c.value) << c.text;
  }
}

// Reading stops after the first complete value, so "true false" succeeds and the rest is ignored.
// Comments may stand before a value, after the colon and after a member or element.
TEST(JsonCompatReadTest, AcceptsWhatTheOldReaderAccepted) {
  const char* texts[] = {
      "{\"a\":1} trailing junk",
      "/* lead */ {\"a\" : // note\n 1 /* after */ }",
      "[1, /* c */ 2 // c\n]",
      "\"just a string\"",
      "42",
      "null",
      "true false",
      "[]",
      "{}",
      "{\"s\":\"\\u00e9\\ud83d\\ude00\\/\\b\\f\\n\\r\\t\"}",
  };
  for (const char* text : texts) {
    Json::Value value;
    EXPECT_TRUE(json_compat::Parse(text, &value)) << text;
  }
}

TEST(JsonCompatReadTest, RefusesBrokenTextsAndLeavesTheRootAlone) {
  const std::string texts[] = {
      "",
      "   ",
      "/* only a comment */",
      "// line\n",
      "{",
      "{\"a\":1",
      "{\"a\" 1}",
      "{\"a\":1,}",
      "[1,]",
      "[1 2]",
      "{'a':1}",
      "tru",
      "nul",
      "\"open",
      "{\"a\":\"\\q\"}",
      "\"\\u12\"",
      "\"\\ud800\"",
      "/* open",
      "+1",
      ".5",
      "--1",
      std::string(2000, '['),
      "{\"a\":1 /* c */ 0 \"b\":2}",
      "{\"\":1,}",
      // Comments that jsoncpp 0.5 refused as well.
      "{\"a\" /*c*/ :1}",
      "{\"a\" // c\n :1}",
      "[ /*c*/ ]",
      "[ // c\n ]",
  };
  for (const auto& text : texts) {
    // The root starts with a known string, so a parser that fills it in step by step and fails
    // late, as on {"a":1,}, would be caught.
    Json::Value value("kept");
    // The message is cut to 40 characters because one of the texts is 2000 brackets long.
    EXPECT_FALSE(json_compat::Parse(text, &value)) << text.substr(0, 40);
    EXPECT_EQ(value.asString(), "kept");
  }
}

TEST(JsonCompatReadTest, KeepsLaterDuplicateAndSortsMembersByBytes) {
  Json::Value value;
  ASSERT_TRUE(
      json_compat::Parse("{\"b\":1,\"a\":2,\"B\":3,\"b\":4,\"\xc3\xa9\":5,\"z\":6}", &value));
  EXPECT_EQ(value["b"].asInt(), 4);
  // Names sort by unsigned byte value: "B" (0x42) comes before "a" (0x61), and the two-byte name
  // starting with 0xC3 comes after "z". With signed chars it would come first.
  const std::vector<std::string> expected = {"B", "a", "b", "z", "\xc3\xa9"};
  EXPECT_EQ(value.getMemberNames(), expected);
}

TEST(JsonCompatReadTest, DecodesStringEscapes) {
  Json::Value value;
  ASSERT_TRUE(
      json_compat::Parse("\"\\u00e9\\ud83d\\ude00\\/\\\"\\\\\\b\\f\\n\\r\\t\\u0000x\"", &value));
  // The length is given because the text holds a zero byte, at which a plain C string would end.
  // The surrogate pair becomes one four-byte character: 2 + 4 bytes, eight single characters, the
  // zero and the x make 16.
  EXPECT_EQ(value.asString(), std::string("\xc3\xa9\xf0\x9f\x98\x80/\"\\\b\f\n\r\t\0x", 16));
}

struct WriteCase {
  Json::Value value;
  std::string fast;
};

TEST(JsonCompatWriteTest, FastWriterText) {
  Json::Value object;
  object["b"] = Json::Value(0.1);
  object["a"] = Json::Value(Json::arrayValue);
  object["a"].append(Json::Value(1));
  object["a"].append(Json::Value(Json::UInt(4294967289u)));
  object["a"].append(Json::Value());
  Json::Value escaped_name;
  escaped_name["\x01\""]["\n"] = Json::Value("\x1f");
  const WriteCase cases[] = {
      {Json::Value(0.1), "0.10\n"},
      {Json::Value(2.0), "2.0\n"},
      {Json::Value(100.0), "100.0\n"},
      {Json::Value(0.0), "0.0\n"},
      {Json::Value(-2.5), "-2.50\n"},
      {Json::Value(1e20), "1.000000000000000e+20\n"},
      {Json::Value(1.0 / 3), "0.3333333333333333\n"},
      {Json::Value(-7), "-7\n"},
      {Json::Value(true), "true\n"},
      {Json::Value(), "null\n"},
      {Json::Value(std::string("q\"b\\s/\b\f\n\r\t\x01\x1f\xc3\xa9\0", 16)),
       "\"q\\\"b\\\\s/\\b\\f\\n\\r\\t\\u0001\\u001F\xc3\xa9\\u0000\"\n"},
      {object, "{\"a\":[1,4294967289,null],\"b\":0.10}\n"},
      {escaped_name, "{\"\\u0001\\\"\":{\"\\n\":\"\\u001F\"}}\n"},
      {Json::Value(Json::objectValue), "{}\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json_compat::FastWrite(c.value), c.fast);
    // The size must be that of the full text, escapes and final newline included.
    EXPECT_EQ(json_compat::FastWriteSize(c.value), c.fast.size()) << c.fast;
  }
}

TEST(JsonCompatWriteTest, StyledText) {
  Json::Value object;
  object["n"] = Json::Value(1);
  object["list"] = Json::Value(Json::arrayValue);
  object["list"].append(Json::Value("x"));
  object["list"].append(Json::Value(2));
  object["inner"]["k"] = Json::Value(true);
  EXPECT_EQ(json_compat::StyledWrite(Json::Value()), "null\n");
  EXPECT_EQ(json_compat::StyledWrite(Json::Value(Json::arrayValue)), "[]\n");
  // An object starts on a new line even after its member name, while a short array of simple
  // values stays on one line with spaces inside the brackets.
  EXPECT_EQ(json_compat::StyledWrite(object),
            "\n{\n\t\"inner\" : \n\t{\n\t\t\"k\" : true\n\t},"
            "\n\t\"list\" : [ \"x\", 2 ],\n\t\"n\" : 1\n}\n");

  Json::Value long_list(Json::arrayValue);
  // Each item takes 32 characters with its quotes, 96 for the three, too long for one line, so
  // every element gets its own.
  for (int i = 0; i < 3; ++i) long_list.append(Json::Value(std::string(30, 'a')));
  const std::string item = "\"" + std::string(30, 'a') + "\"";
  EXPECT_EQ(json_compat::StyledWrite(long_list),
            "\n[\n\t" + item + ",\n\t" + item + ",\n\t" + item + "\n]\n");
}

TEST(JsonCompatWriteTest, FastWriterOutputReadsBack) {
  Json::Value value;
  ASSERT_TRUE(json_compat::Parse("{\"a\":[1,-2,3.25,\"t\\u0001\"],\"b\":{\"c\":null,\"d\":false}}",
                                 &value));
  Json::Value again;
  ASSERT_TRUE(json_compat::Parse(json_compat::FastWrite(value), &again));
  // Types must survive as well as values: 3.25 is written with a decimal point and so reads back
  // as a real.
  EXPECT_EQ(again, value);
}

}  // namespace
