/*
 * Saves string lists under setting keys and checks the log lines, the lists the store keeps and
 * the entries in CEF's cross-origin whitelist. Keys are matched without regard to case. A gate in
 * the store decides whether the lists take effect, so the fixture opens it and sets baseUrl and
 * updateUrl before a test saves anything. Those two must be in place first, because the entries
 * are built from them during the save.
 */
#include <gtest/gtest.h>

#include "include/cef_origin_whitelist.h"
#include "libcef/common/logging_internal.h"
#include "libcef/common/origin_whitelist_impl.h"
#include "shared/orv_configuration.h"
#include "tests/shared/orv_configuration_test_peer.h"

namespace {

using cef_internal::CrossOriginWhitelistEntry;
using cef_internal::GetCrossOriginWhitelist;
using Entries = std::vector<CrossOriginWhitelistEntry>;
using Lines = std::vector<std::string>;
using List = std::vector<std::string>;

Lines Save(const std::string& key, const List& values) {
  cef_internal::ScopedLogCapture capture;
  ORVConfiguration::get()->SaveConfigurationSetting(key, values);
  return capture.messages();
}

// With the gate closed, neither prefix list is stored and the whitelist is left as it was, not
// even cleared.
TEST(PrefixListsTest, ClosedGateOnlyLogsTheUrlPrefixCount) {
  // Starting from an empty whitelist makes the count of 1 below stand for the keep.example entry
  // alone.
  CefClearCrossOriginWhitelist();
  CefAddCrossOriginWhitelistEntry("https://keep.example", "https", "", true);
  // With a usable base in place, the unchanged whitelist is down to the gate and not to a missing
  // origin.
  ORVConfiguration::get()->SetStringConfig("baseUrl", "https://base.example");
  EXPECT_EQ(Save("VALIDurlPREFIX", {"https://a.example/", "https://b.example/"}),
            Lines{"Setting URL Prefix, length: 2"});
  EXPECT_TRUE(Save("AuthorizedHeaderPrefix", {"X-A"}).empty());
  EXPECT_TRUE(Save("somethingElse", {"x"}).empty());
  EXPECT_EQ(GetCrossOriginWhitelist().size(), 1u);
  EXPECT_TRUE(ORVConfigurationTestPeer::validUrlPrefixes().empty());
  EXPECT_TRUE(ORVConfigurationTestPeer::authorizedHeaderPrefixes().empty());
  EXPECT_EQ(ORVConfiguration::get()->GetConfig("somethingElse"), "");
}

class OpenGateTest : public testing::Test {
 protected:
  void SetUp() override {
    ORVConfigurationTestPeer::OpenPrefixGate();
    store_->SetStringConfig("baseUrl", "https://base.example/app?x=1");
    store_->SetStringConfig("updateUrl", "https://update.example/files");
  }
  ORVConfiguration* store_ = ORVConfiguration::get();
};

// An empty target domain with subdomains allowed matches every host, so one entry per scheme is
// enough. The old entry is gone because the whitelist is cleared first, and updateUrl is not added
// to an empty list.
TEST_F(OpenGateTest, EmptyListAllowsEveryDomainOverHttpsAndHttp) {
  CefAddCrossOriginWhitelistEntry("https://old.example", "https", "", true);
  const Lines lines = Save("ValidURLPrefix", {});
  EXPECT_EQ(lines, (Lines{"Setting URL Prefix, length: 0", "Setting CORS whitelist"}));
  EXPECT_EQ(GetCrossOriginWhitelist(), (Entries{{"https://base.example", "https", "", true},
                                                {"https://base.example", "http", "", true}}));
  EXPECT_TRUE(ORVConfigurationTestPeer::validUrlPrefixes().empty());
}

TEST_F(OpenGateTest, PrefixesGetOneEntryEachPlusUpdateUrlAndBlob) {
  const Lines lines =
      Save("ValidURLPrefix", {"http://Other.example:8080/p?q", "https://base.example/own",
                              "https://x.example/?r=https://base.example", "not a url", ""});
  EXPECT_EQ(ORVConfigurationTestPeer::validUrlPrefixes(),
            (List{"http://Other.example:8080/p?q", "https://base.example/own",
                  "https://x.example/?r=https://base.example", "not a url", "",
                  "https://update.example/files", "blob:"}));
  EXPECT_EQ(GetCrossOriginWhitelist(),
            (Entries{{"https://base.example", "http", "other.example", false},
                     {"https://base.example", "https", "update.example", false},
                     {"https://base.example", "blob", "", false}}));
  const Lines expected = {
      "Setting URL Prefix, length: 5",
      "Setting CORS whitelist",
      "Adding whitelist entry for: http://Other.example:8080/p?q size: 29",
      "Added whitelist entry for:http//other.example to : https://base.example : 1",
      "Adding whitelist entry for: not a url size: 9",
      "Adding whitelist entry for:  size: 0",
      "Adding whitelist entry for: https://update.example/files size: 28",
      "Added whitelist entry for:https//update.example to : https://base.example : 1",
      "Adding whitelist entry for: blob: size: 5",
      "Added whitelist entry for:blob// to : https://base.example : 1",
  };
  EXPECT_EQ(lines, expected);

  // A repeated prefix is refused by CEF; the line says so and work goes on.
  const Lines again = Save("ValidURLPrefix", {"https://update.example/other"});
  EXPECT_NE(std::find(again.begin(), again.end(),
                      "Added whitelist entry for:https//update.example to : "
                      "https://base.example : 0"),
            again.end());
  // One entry is update.example and the other blob. Those of the first save were cleared, and the
  // repeat that came from updateUrl added nothing.
  EXPECT_EQ(GetCrossOriginWhitelist().size(), 2u);
}

// The port stays part of the source origin, and the prefix on that same host and port is passed
// over as the base's own. An empty updateUrl adds no entry.
TEST_F(OpenGateTest, BaseOriginKeepsAnExplicitPort) {
  store_->SetStringConfig("baseUrl", "https://base.example:8443/");
  store_->SetStringConfig("updateUrl", "");
  Save("ValidURLPrefix", {"https://a.example/", "https://base.example:8443/x"});
  EXPECT_EQ(GetCrossOriginWhitelist(),
            (Entries{{"https://base.example:8443", "https", "a.example", false},
                     {"https://base.example:8443", "blob", "", false}}));
}

// The whitelist is cleared even when no origin can be taken from baseUrl, and the given prefixes
// are not kept either.
TEST_F(OpenGateTest, UnusableBaseUrlClearsAndAddsNothing) {
  for (const char* base : {"", "no scheme here"}) {
    // Added anew in each round, so that both bad base values have something to clear.
    CefAddCrossOriginWhitelistEntry("https://old.example", "https", "", true);
    store_->SetStringConfig("baseUrl", base);
    const Lines lines = Save("ValidURLPrefix", {"https://a.example/"});
    EXPECT_EQ(lines, (Lines{"Setting URL Prefix, length: 1", "Setting CORS whitelist"}));
    EXPECT_TRUE(GetCrossOriginWhitelist().empty()) << base;
    EXPECT_TRUE(ORVConfigurationTestPeer::validUrlPrefixes().empty());
  }
}

// Header prefixes are stored as given and leave the URL prefixes' whitelist lines out of the log.
TEST_F(OpenGateTest, HeaderPrefixesAreKept) {
  EXPECT_EQ(Save("authorizedheaderprefix", {"X-A", "X-B"}), Lines{"Setting Header Prefixes"});
  EXPECT_EQ(ORVConfigurationTestPeer::authorizedHeaderPrefixes(), (List{"X-A", "X-B"}));
}

}  // namespace
