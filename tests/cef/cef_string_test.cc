/*
 * Checks how CefString turns UTF-8 bytes into UTF-16 units and back. Valid text must survive both
 * directions unchanged, while malformed input in either form becomes U+FFFD instead of failing.
 * The last test covers comparison, implicit conversion and null input.
 */
#include "include/internal/cef_string.h"

#include <gtest/gtest.h>

namespace {

// Explicit lengths keep the embedded zero, at which a plain literal would end.
TEST(CefString, ValidTextRoundTripsBothWays) {
  // ASCII, 2-, 3- and 4-byte sequences, an embedded zero, and the edges of
  // each encoding length.
  const std::string utf8 = std::string("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 10) +
                           std::string("\0z", 2) + "\xC2\x80\xDF\xBF\xE0\xA0\x80" +
                           "\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF";
  const std::u16string utf16 = std::u16string(u"a\u00E9\u20AC\U0001F600") +
                               std::u16string(u"\0z", 2) +
                               u"\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF";
  CefString from8(utf8);
  EXPECT_EQ(from8.ToString16(), utf16);
  EXPECT_EQ(from8.ToString(), utf8);
  EXPECT_EQ(CefString(utf16).ToString(), utf8);
  // Length counts UTF-16 units, not characters or bytes: the 30 bytes become 15 units, with two
  // for each code point above U+FFFF.
  EXPECT_EQ(from8.length(), utf16.length());
}

// A maximal subpart is the longest run that could still begin a valid sequence. E2 82 could, so it
// gives one mark; E0 must be followed by A0 to BF, so E0 80 AF breaks after each byte and gives
// three.
TEST(CefString, InvalidUtf8BecomesOneReplacementPerMaximalSubpart) {
  struct Case {
    std::string input;
    std::u16string expected;
  } cases[] = {
      {"\x80", u"\uFFFD"},  // stray trail byte
      {"a\xFF"
       "b",
       u"a\uFFFDb"},                                      // byte never valid
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong 2-byte form
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},            // overlong 3-byte form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xE2\x82", u"\uFFFD"},                            // truncated at the end
      {"\xE2\x82z", u"\uFFFDz"},                          // truncated before ASCII
      {"\xF0\x9F\x98\xE2\x82\xAC", u"\uFFFD\u20AC"},      // truncated, then valid
      {"\xF0\x9F\x98", u"\uFFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CefString(c.input).ToString16(), c.expected) << testing::PrintToString(c.input);
  }
}

TEST(CefString, LoneSurrogatesBecomeReplacementOnTheWayOut) {
  const char16_t lead_alone[] = {u'a', 0xD83D, u'b', 0};
  const char16_t trail_alone[] = {0xDE00, 0};
  const char16_t lead_at_end[] = {u'x', 0xD83D, 0};
  const char16_t reversed[] = {0xDE00, 0xD83D, 0};
  // The literal is split before `b`, which the hex escape would otherwise take as a further digit.
  EXPECT_EQ(CefString(lead_alone).ToString(),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(CefString(trail_alone).ToString(), "\xEF\xBF\xBD");
  EXPECT_EQ(CefString(lead_at_end).ToString(), "x\xEF\xBF\xBD");
  EXPECT_EQ(CefString(reversed).ToString(), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(CefString, ComparesAndConvertsLikeAString) {
  CefString name("GetORVConfiguration");
  EXPECT_TRUE(name == "GetORVConfiguration");
  EXPECT_TRUE(name != "getORVConfiguration");  // case-sensitive
  EXPECT_TRUE(CefString("a") < CefString("b"));
  std::string converted = name;
  EXPECT_EQ(converted, "GetORVConfiguration");
  EXPECT_TRUE(CefString(static_cast<const char*>(nullptr)).empty());
  EXPECT_EQ(CefString(u"\u00E9").c_str()[0], u'\u00E9');
}

}  // namespace
