/*
 * Checks how CefParseURL splits a URL into parts and which inputs it refuses, and how the
 * cross-origin whitelist adds, removes and clears entries. The URL tests are tables run through
 * one loop. The whitelist is shared state, so its test expects an empty list at the start and
 * leaves an empty one behind.
 */
#include "include/cef_parser.h"

#include <gtest/gtest.h>

#include "include/cef_origin_whitelist.h"
#include "libcef/common/origin_whitelist_impl.h"

namespace {

TEST(CefParseURLTest, SplitsUrlsIntoParts) {
  // Scheme and host come out in lower case while user name and password keep theirs. A port that
  // is the scheme's default is dropped from both port and origin: 443 vanishes for https, 8443
  // stays. The fragment appears in neither path nor query.
  const struct {
    const char* url;
    const char* scheme;
    const char* host;
    const char* port;
    const char* origin;
    const char* path;
    const char* query;
    const char* username;
    const char* password;
  } cases[] = {
      {"https://User:Pw@Example.COM:8443/a/b?x=1&y=2#frag", "https", "example.com", "8443",
       "https://example.com:8443/", "/a/b", "x=1&y=2", "User", "Pw"},
      {"http://example.com", "http", "example.com", "", "http://example.com/", "/", "", "", ""},
      {"http://example.com:80/", "http", "example.com", "", "http://example.com/", "/", "", "", ""},
      {"https://example.com:443/x", "https", "example.com", "", "https://example.com/", "/x", "",
       "", ""},
      {"HTTPS://[::1]:9000/p", "https", "[::1]", "9000", "https://[::1]:9000/", "/p", "", "", ""},
      {"custom-scheme://host.example/path", "custom-scheme", "host.example", "",
       "custom-scheme://host.example/", "/path", "", "", ""},
      // Without "//" a scheme other than the web's own names no host.
      {"blob:", "blob", "", "", "", "", "", "", ""},
      {"About:blank?x=1#f", "about", "", "", "", "blank", "x=1", "", ""},
      {"custom:/p#f?", "custom", "", "", "", "/p", "", "", ""},
  };
  for (const auto& c : cases) {
    CefURLParts parts;
    ASSERT_TRUE(CefParseURL(c.url, parts)) << c.url;
    EXPECT_EQ(parts.scheme.ToString(), c.scheme) << c.url;
    EXPECT_EQ(parts.host.ToString(), c.host) << c.url;
    EXPECT_EQ(parts.port.ToString(), c.port) << c.url;
    EXPECT_EQ(parts.origin.ToString(), c.origin) << c.url;
    EXPECT_EQ(parts.path.ToString(), c.path) << c.url;
    EXPECT_EQ(parts.query.ToString(), c.query) << c.url;
    EXPECT_EQ(parts.username.ToString(), c.username) << c.url;
    EXPECT_EQ(parts.password.ToString(), c.password) << c.url;
    EXPECT_FALSE(parts.spec.ToString().empty());
  }
}

TEST(CefParseURLTest, RefusesWhatIsNotAnAbsoluteUrl) {
  for (const char* url :
       {"", "example.com/path", "/relative", "://no-scheme", "http://exa mple.com/", "http://[::1/",
        "1x:y", "no scheme:x", "x-y://"}) {
    CefURLParts parts;
    // A marker value: a failed parse must leave the caller's parts as they were.
    parts.host = "unchanged";
    EXPECT_FALSE(CefParseURL(url, parts)) << url;
    EXPECT_EQ(parts.host.ToString(), "unchanged");
  }
}

TEST(CefOriginWhitelistTest, AddRemoveClear) {
  using cef_internal::CrossOriginWhitelistEntry;
  using cef_internal::GetCrossOriginWhitelist;
  EXPECT_TRUE(GetCrossOriginWhitelist().empty());
  EXPECT_TRUE(CefAddCrossOriginWhitelistEntry("https://a.example", "https", "", true));
  // An entry is a duplicate only if all four values match. The next call differs just in the final
  // flag and is accepted as an entry of its own.
  EXPECT_FALSE(CefAddCrossOriginWhitelistEntry("https://a.example", "https", "", true));
  EXPECT_TRUE(CefAddCrossOriginWhitelistEntry("https://a.example", "https", "", false));
  EXPECT_TRUE(CefAddCrossOriginWhitelistEntry("https://a.example", "http", "b.example", false));
  // The source must parse as an origin, so an empty string and plain words are both refused.
  EXPECT_FALSE(CefAddCrossOriginWhitelistEntry("", "https", "", true));
  EXPECT_FALSE(CefAddCrossOriginWhitelistEntry("not a url", "https", "", true));
  const std::vector<CrossOriginWhitelistEntry> expected = {
      {"https://a.example", "https", "", true},
      {"https://a.example", "https", "", false},
      {"https://a.example", "http", "b.example", false},
  };
  // The comparison includes the order, so entries are kept in the order they were added.
  EXPECT_EQ(GetCrossOriginWhitelist(), expected);

  // Removal needs the same exact match, flag included. It takes one of the three entries away, and
  // a second attempt finds nothing.
  EXPECT_TRUE(CefRemoveCrossOriginWhitelistEntry("https://a.example", "https", "", false));
  EXPECT_FALSE(CefRemoveCrossOriginWhitelistEntry("https://a.example", "https", "", false));
  EXPECT_EQ(GetCrossOriginWhitelist().size(), 2u);
  EXPECT_TRUE(CefClearCrossOriginWhitelist());
  EXPECT_TRUE(GetCrossOriginWhitelist().empty());
}

}  // namespace
