/*
 * Checks the text helpers byte by byte: ToLower touches nothing but ASCII capitals, and
 * EscapedSize must foretell the exact length of what EscapeString builds.
 */
#include "shared/string_util.h"

#include <gtest/gtest.h>

namespace {

// Holds std::string, not char pointers, so that a row can carry a NUL byte inside its text.
struct Case {
  std::string input;
  std::string expected;
};

TEST(ToLowerTest, MapsOnlyAsciiCapitals) {
  const Case cases[] = {
      {"", ""},
      {"AllowMouseRightClick", "allowmouserightclick"},
      {"TRUE", "true"},
      {"REPORT.JSON", "report.json"},
      {"09 !@[`{~", "09 !@[`{~"},
      {"\xC3\x84Z", "\xC3\x84z"},  // capital A with diaeresis stays
      {std::string("A\0B", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(ToLower(c.input), c.expected) << c.input;
}

TEST(EscapeStringTest, EscapesTheSixCharactersOneByOne) {
  const Case cases[] = {
      {"", ""},
      {"plain text </script> & / <>", "plain text </script> & / <>"},
      {"a\"b", "a\\x22b"},
      {"\"\"", "\\x22\\x22"},
      {"\\n", "\\x5cn"},
      {"it's", "it\\x27s"},
      {"line\r\n", "line\\x0d\\x0a"},
      {"\tx", "\\x09x"},
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", "\xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\\\\", "\\x5c\\x5c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeString(c.input), c.expected) << c.input;
    // Each escaped byte grows to four: a"b has 3 bytes and its escaped form 6.
    EXPECT_EQ(EscapedSize(c.input), c.expected.size()) << c.input;
  }
  // A NUL byte is no escaped character.
  EXPECT_EQ(EscapedSize(std::string("a\0'", 3)), 6u);
}

}  // namespace
