/*
 * Drives the process-wide configuration store through its public calls and checks change flags,
 * permissions, change callbacks and log lines. A text given to SaveConfigurationSetting becomes
 * either a permission or a string setting, and the tests read both sides back. The peer shows the
 * maps behind the getters and installs callbacks. The store outlives a test body and nothing here
 * resets it, so the checks on sizes, counts and first changes need a store that no earlier code in
 * the process has filled.
 */
#include "shared/orv_configuration.h"

#include <log4cxx/logger.h>

#include <gtest/gtest.h>

#include "include/base/cef_logging.h"
#include "libcef/common/logging_internal.h"
#include "tests/shared/orv_configuration_test_peer.h"

namespace {

using cef_internal::ScopedLogCapture;

TEST(ORVConfigurationTest, FirstCheckPermissionBuildsStoreWithDefaults) {
  // The appender is missing before the first call and present after it, which shows that
  // checkPermission itself builds the store. Any earlier use of the store in the same process
  // would break this line.
  EXPECT_FALSE(log4cxx::Logger::getRootLogger()->getAppender(LOG4CXX_STR("AddLogAppender")));
  EXPECT_FALSE(ORVConfiguration::checkPermission("autoUpdate"));
  EXPECT_TRUE(log4cxx::Logger::getRootLogger()->getAppender(LOG4CXX_STR("AddLogAppender")));
  EXPECT_EQ(ORVConfiguration::get(), ORVConfiguration::get());
  EXPECT_EQ(ORVConfigurationTestPeer::permissions().size(), 15u);

  ORVConfiguration* store = ORVConfiguration::get();
  const struct {
    const char* name;
    bool expected;
  } cases[] = {
      {"HideTaskBar", true},         {"hidetaskbar", true},
      {"HIDETASKBAR", true},         {"AllowAltTab", false},
      {"contentCacheEnable", false}, {"ClearClipboardOnBegin", true},
      {"ShowWindowMaximized", true}, {"AllowSystemEventLogging", false},
  };
  for (const auto& c : cases) EXPECT_EQ(store->getPermission(c.name), c.expected) << c.name;
  // An unset key reads as empty text. Reading it with the map's index operator would insert an
  // entry, which the two checks below would catch.
  EXPECT_EQ(store->GetConfig("baseUrl"), "");
  // Look-ups add nothing.
  EXPECT_EQ(ORVConfigurationTestPeer::permissions().size(), 15u);
  EXPECT_TRUE(ORVConfigurationTestPeer::stringConfig().empty());
}

TEST(ORVConfigurationTest, ChangeFlags) {
  ORVConfiguration* store = ORVConfiguration::get();
  // An absent key reads as empty, so storing empty text changes nothing and gives false.
  EXPECT_FALSE(store->SetStringConfig("never", ""));
  EXPECT_TRUE(store->SetStringConfig("key", "a"));
  EXPECT_FALSE(store->SetStringConfig("key", "a"));
  EXPECT_TRUE(store->SetStringConfig("key", "b"));
  // Absent permissions read as false, so the same rule applies. The last call gives false because
  // "newflag" reaches the entry that "NewFlag" has just set.
  EXPECT_FALSE(store->setSecurity("NewFlag", false));
  EXPECT_TRUE(store->setSecurity("NewFlag", true));
  EXPECT_FALSE(store->setSecurity("newflag", true));
}

TEST(ORVConfigurationTest, SaveConfigurationSettingSortsPermissionsFromText) {
  ORVConfiguration* store = ORVConfiguration::get();
  store->SaveConfigurationSetting("autoUpdate", "TRUE");
  EXPECT_TRUE(store->getPermission("autoupdate"));
  EXPECT_EQ(store->GetConfig("autoUpdate"), "");

  // Only the two words count; anything else is text.
  const char* texts[] = {"1", "yes", "true ", " false", "truex"};
  for (const char* text : texts) {
    store->SaveConfigurationSetting("word", text);
    EXPECT_EQ(store->GetConfig("word"), text);
    EXPECT_FALSE(store->getPermission("word")) << text;
  }
  // A key may hold a string setting and a permission at once.
  store->SaveConfigurationSetting("Both", "FaLsE");
  store->SaveConfigurationSetting("Both", "kept");
  store->SaveConfigurationSetting("Both", "True");
  EXPECT_EQ(store->GetConfig("Both"), "kept");
  // String keys keep their case, so "both" finds nothing, while permission names ignore it.
  EXPECT_EQ(store->GetConfig("both"), "");
  EXPECT_TRUE(store->getPermission("bOTH"));
}

// RecordChange is a free function and can report only through these globals. Nothing clears them,
// so the count runs on: 1 after baseUrl, 2 after Flag.
int g_calls = 0;
std::string g_last;
void RecordChange(std::string key, std::string value) {
  ++g_calls;
  g_last = key + "=" + value;
}

TEST(ORVConfigurationTest, CallbacksRunOnChangeOfTheirExactKey) {
  ORVConfiguration* store = ORVConfiguration::get();
  ORVConfigurationTestPeer::SetCallback("baseUrl", RecordChange);
  // Differs from the key above only in case. If callback keys ignored case, saving baseUrl could
  // not be told from saving BaseUrl.
  ORVConfigurationTestPeer::SetCallback("BaseUrl", RecordChange);
  ScopedLogCapture capture;
  store->SaveConfigurationSetting("baseUrl", "https://a.example");
  store->SaveConfigurationSetting("baseUrl", "https://a.example");
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(g_last, "baseUrl=https://a.example");
  ORVConfigurationTestPeer::SetCallback("Flag", RecordChange);
  store->SaveConfigurationSetting("Flag", "TRUE");
  EXPECT_EQ(g_last, "Flag=TRUE");  // the value as received
  store->SaveConfigurationSetting("other", "x");
  EXPECT_EQ(g_calls, 2);
  EXPECT_EQ(ORVConfigurationTestPeer::CallbackCount(), 3u);
  // Each save logs its "Setting" line, even the repeated one that changes nothing; the "Found"
  // line comes only with a change.
  const std::vector<std::string> expected = {
      "Setting config baseUrl to https://a.example",
      "Found a callback for changed key: baseUrl, calling it.",
      "Setting config baseUrl to https://a.example",
      "Setting config Flag to TRUE",
      "Found a callback for changed key: Flag, calling it.",
      "Setting config other to x",
  };
  EXPECT_EQ(capture.messages(), expected);
}

TEST(ORVConfigurationTest, LinesGoToCefLogAtErrorFromOrvConfiguration) {
  ORVConfiguration* store = ORVConfiguration::get();
  {
    ScopedLogCapture capture;
    store->SaveConfigurationSetting("secret", "s3cr3t");
    store->SaveConfigurationSetting("groupKey", "g");
    store->SaveConfigurationSetting("deviceId", "dev-1");
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].message, "Setting config secret to ***");
    EXPECT_EQ(lines[1].message, "Setting config groupKey to ***");
    EXPECT_EQ(lines[2].message, "Setting config deviceId to dev-1");
    EXPECT_EQ(lines[0].file, "orv_configuration");
    EXPECT_EQ(lines[0].severity, cef::logging::LOG_ERROR);
    EXPECT_GT(lines[0].line, 0);
  }
  const int level = cef::logging::GetMinLogLevel();
  // The level is process-wide, so it is put back right after the save. The setting must be stored
  // even when its line is dropped.
  cef::logging::SetMinLogLevel(cef::logging::LOG_FATAL);
  ScopedLogCapture quiet;
  store->SaveConfigurationSetting("deviceId", "dev-2");
  cef::logging::SetMinLogLevel(level);
  EXPECT_TRUE(quiet.lines().empty());
  EXPECT_EQ(store->GetConfig("deviceId"), "dev-2");
}

}  // namespace
