// Foundation's URL parsing: which texts make a URL, and the components it shows.
#include <gtest/gtest.h>

#include <string>

#include "Foundation/Foundation.h"

namespace {

struct Case {
  const char* text;
  bool parses;
  const char* scheme;  // nullptr: none
  const char* path;    // nullptr: none
  bool file;
};

class NSURLTest : public testing::TestWithParam<Case> {};

TEST_P(NSURLTest, ParsesAsFoundationDoes) {
  NSAutoreleasePool pool;
  const Case& c = GetParam();
  NSURL* url = NSURL::URLWithString(std::string(c.text));
  ASSERT_EQ(url != nullptr, c.parses) << c.text;
  if (!url) return;
  EXPECT_EQ(url->absoluteString()->string(), c.text);
  if (c.scheme) {
    ASSERT_NE(url->scheme(), nullptr) << c.text;
    EXPECT_EQ(url->scheme()->string(), c.scheme);
  } else {
    EXPECT_EQ(url->scheme(), nullptr) << c.text;
  }
  if (c.path) {
    ASSERT_NE(url->path(), nullptr) << c.text;
    EXPECT_EQ(url->path()->string(), c.path);
  } else {
    EXPECT_EQ(url->path(), nullptr) << c.text;
  }
  EXPECT_EQ(url->isFileURL(), c.file) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NSURLTest,
    testing::Values(
        // Relative references: no scheme, the whole text before ? or # is the path.
        Case{"www.example.com/exam", true, nullptr, "www.example.com/exam", false},
        Case{"example.com", true, nullptr, "example.com", false},
        Case{"//cdn.example.com/a/", true, nullptr, "/a", false},
        // Absolute URLs keep the scheme as written.
        Case{"https://example.com/a/b/?q=1#top", true, "https", "/a/b", false},
        Case{"HTTP://Example.com", true, "HTTP", "", false},
        Case{"http://user:pw@[::1]:8080/", true, "http", "/", false},
        Case{"localhost:8080", true, "localhost", nullptr, false},
        Case{"mailto:someone@example.com", true, "mailto", nullptr, false},
        Case{"about:blank", true, "about", nullptr, false},
        // File URLs: the path decoded, without a trailing slash.
        Case{"file:///tmp/drop%20zone/", true, "file", "/tmp/drop zone", true},
        Case{"FILE:///", true, "FILE", "/", true},
        Case{"file:/tmp/x", true, "file", "/tmp/x", true},
        // Texts Foundation refuses.
        Case{"", false, nullptr, nullptr, false},
        Case{"example.com/a b", false, nullptr, nullptr, false},
        Case{"search terms", false, nullptr, nullptr, false},
        Case{"http://example.com/\"q\"", false, nullptr, nullptr, false},
        Case{"http://example.com/{x}", false, nullptr, nullptr, false},
        Case{"http://example.com/a|b", false, nullptr, nullptr, false},
        Case{"http://example.com/%zz", false, nullptr, nullptr, false},
        Case{"http://example.com/100%", false, nullptr, nullptr, false},
        Case{"http://example.com/#a#b", false, nullptr, nullptr, false},
        Case{"http://example.com/[x]", false, nullptr, nullptr, false},
        Case{"http://[::1/", false, nullptr, nullptr, false},
        Case{"http://example.com:port/", false, nullptr, nullptr, false},
        Case{"http://ex\xc3\xa4mple.com/", false, nullptr, nullptr, false},
        Case{"http://example.com/\t", false, nullptr, nullptr, false}));

TEST(NSURLStringTest, NilTextMakesNoURL) {
  NSAutoreleasePool pool;
  EXPECT_EQ(NSURL::URLWithString(static_cast<const NSString*>(nullptr)), nullptr);
  NSURL* url = NSURL::URLWithString(NSStr("https://example.com/"));
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(url->retainCount(), 1u);  // the pool's reference only
}

TEST(NSURLStringTest, FileURLsFromPathsKeepThePathAndEscapeTheText) {
  NSAutoreleasePool pool;
  EXPECT_EQ(NSURL::fileURLWithPath(nullptr), nullptr);
  NSURL* url = NSURL::fileURLWithPath(NSStr("/tmp/a b?#%.pdf"));
  ASSERT_NE(url, nullptr);
  EXPECT_TRUE(url->isFileURL());
  EXPECT_EQ(url->path()->string(), "/tmp/a b?#%.pdf");
  EXPECT_EQ(url->absoluteString()->string(), "file:///tmp/a%20b%3F%23%25.pdf");
  // The text reads back as the same file.
  NSURL* again = NSURL::URLWithString(url->absoluteString());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->path()->string(), "/tmp/a b?#%.pdf");
}

}  // namespace
