// The bounds of configuration texts and of the store: a text past one is
// refused whole with one line, and the store keeps what it had.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libcef/common/logging_internal.h"
#include "shared/orv_configuration.h"
#include "tests/shared/orv_configuration_test_peer.h"

namespace {

using Lines = std::vector<std::string>;

Lines Parse(const std::string& text, bool* applied) {
  cef_internal::ScopedLogCapture capture;
  *applied = ORVConfiguration::get()->parseJSONConfiguration(text, false);
  return capture.messages();
}

// A text of one member "pad" whose string holds |commas| commas: 3 values
// and more as counted before parsing, one as parsed.
std::string PaddedText(size_t commas) { return "{\"pad\":\"" + std::string(commas, ',') + "\"}"; }

// A text of |count| members "<prefix>N" set to |value|.
std::string Members(const std::string& prefix, size_t count, const std::string& value) {
  std::string text = "{";
  for (size_t i = 0; i < count; ++i) {
    text += (i ? ",\"" : "\"") + prefix + std::to_string(i) + "\":\"" + value + "\"";
  }
  return text + "}";
}

TEST(ConfigurationBoundsTest, ATextPastTheValueBoundIsRefusedUnparsed) {
  const size_t at_bound = ORVConfiguration::kMaxTextValues - 3;
  bool applied = false;
  Parse(PaddedText(at_bound), &applied);
  EXPECT_TRUE(applied);
  EXPECT_EQ(ORVConfiguration::get()->GetConfig("pad").size(), at_bound);

  const std::string past = "{\"deviceId\":\"d\",\"pad\":\"" + std::string(at_bound, ',') + "\"}";
  const Lines refused = {
      "Config refused unread: 100002 values at most, bound 100000 values per text"};
  EXPECT_EQ(Parse(past, &applied), refused);
  EXPECT_FALSE(applied);
  EXPECT_EQ(ORVConfiguration::get()->GetConfig("deviceId"), "");

  cef_internal::ScopedLogCapture capture;
  EXPECT_FALSE(ORVConfiguration::get()->ApplyConfiguration(past));
  EXPECT_EQ(capture.messages(), refused);
  EXPECT_EQ(ORVConfigurationTestPeer::configJson(), "");
  EXPECT_TRUE(ORVConfigurationTestPeer::configRoot().isNull());
}

TEST(ConfigurationBoundsTest, AnUpdatePastTheStoresMembersIsRefusedWhole) {
  ORVConfiguration* store = ORVConfiguration::get();
  const size_t defaults = ORVConfigurationTestPeer::permissions().size();
  bool applied = false;
  Parse(Members("m", ORVConfiguration::kMaxStoredMembers - defaults, "v"), &applied);
  EXPECT_TRUE(applied);

  // One new member is one too many: the known one it also sets stays.
  const auto settings = ORVConfigurationTestPeer::stringConfig();
  const Lines lines = Parse("{\"m0\":\"changed\",\"extra\":\"x\"}", &applied);
  EXPECT_FALSE(applied);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Config refused: the store would hold 10001 members and ", 0), 0u)
      << lines[0];
  EXPECT_EQ(ORVConfigurationTestPeer::stringConfig(), settings);
  // Known members and permissions can still change.
  Parse("{\"m0\":\"changed\",\"AllowAltTab\":true}", &applied);
  EXPECT_TRUE(applied);
  EXPECT_EQ(store->GetConfig("m0"), "changed");
  EXPECT_TRUE(store->getPermission("AllowAltTab"));

  // Many members in one text: one line, not one per member.
  ORVConfigurationTestPeer::Reset();
  EXPECT_EQ(Parse(Members("n", 20000, "v"), &applied).size(), 1u);
  EXPECT_TRUE(ORVConfigurationTestPeer::stringConfig().empty());
}

TEST(ConfigurationBoundsTest, AnUpdatePastTheStoresBytesIsRefusedWhole) {
  ORVConfiguration* store = ORVConfiguration::get();
  bool applied = false;
  Parse("{\"big\":\"" + std::string(ORVConfiguration::kMaxStoredBytes - 4096, 'x') + "\"}",
        &applied);
  EXPECT_TRUE(applied);
  Parse("{\"ouIds\":[\"" + std::string(2048, 'o') + "\"],\"more\":\"" + std::string(2048, 'y') +
            "\"}",
        &applied);
  EXPECT_FALSE(applied);
  EXPECT_EQ(store->GetConfig("more"), "");
  EXPECT_TRUE(ORVConfigurationTestPeer::ouIds().empty());

  // The page's texts come one after another: each fits on its own, the
  // store does not take them all.
  ORVConfigurationTestPeer::Reset();
  const std::string mebibyte(1 << 20, 'z');
  size_t taken = 0;
  for (int call = 0; call < 40; ++call) {
    Parse(Members("c" + std::to_string(call) + "_", 4, mebibyte), &applied);
    taken += applied;
  }
  EXPECT_EQ(taken, 3u);
  EXPECT_EQ(ORVConfigurationTestPeer::stringConfig().size(), 12u);
}

}  // namespace
