/*
 * Feeds JSON texts to the ORVConfiguration singleton and checks the success flag, the log lines
 * and what the store holds afterwards. The two helpers run an entry point under a log capture, so
 * an exact list of lines doubles as a record of the order in which members were handled. Value
 * conversion is tested on its own first, then through whole texts with the whitelist on and off,
 * and last through ApplyConfiguration, which also keeps the text and a merged root. State that
 * GetConfig and getPermission do not show is read through the test peer.
 */
#include <gtest/gtest.h>

#include "compat/json/json_compat.h"
#include "libcef/common/logging_internal.h"
#include "shared/orv_configuration.h"
#include "shared/orv_helpers.h"
#include "shared/platform_info.h"
#include "tests/shared/orv_configuration_test_peer.h"

namespace {

using Lines = std::vector<std::string>;

// Applies |text| through the page-bridge path (whitelist not enforced) or the
// browser path, and returns the CEF log lines it wrote.
Lines Parse(const std::string& text, bool enforce, bool* result = nullptr) {
  // The capture must be open before the call, or the lines under test would not be in it.
  cef_internal::ScopedLogCapture capture;
  bool applied = ORVConfiguration::get()->parseJSONConfiguration(text, enforce);
  if (result) *result = applied;
  return capture.messages();
}

// Unlike Parse, this has no whitelist argument; the "Parsing: 0" line it leads to is the one an
// enforced parse writes.
Lines Apply(const std::string& text, bool* result) {
  cef_internal::ScopedLogCapture capture;
  *result = ORVConfiguration::get()->ApplyConfiguration(text);
  return capture.messages();
}

// Matches whole lines only, for tests where a line's place in the log does not matter.
bool Contains(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Built at run time because pid and thread differ per run. It has to be called on the thread that
// did the parsing, as that thread's id is in the line, in hex without a prefix.
std::string ClosingLine() {
  char thread[16];
  snprintf(thread, sizeof(thread), "%x", ORVHelpers::getThreadId());
  return "Read ORV configuration, pid=" + std::to_string(getpid()) + ", thread=" + thread;
}

TEST(ConfigurationTextTest, ValueAsStringFormats) {
  const struct {
    const char* json;
    const char* text;
  } cases[] = {
      {"null", ""},
      {"\"s\"", "s"},
      {"true", "true"},
      {"false", "false"},
      {"123456", "123456"},
      {"1234567", "1.23457e+06"},
      {"-42", "-42"},
      {"3000000000", "3e+09"},
      {"2.9", "2"},
      {"-2.9", "-2"},
      {"1e3", "1000"},
      {"-2147483648", "-2147483648"},
      {"2147483647.0", "2147483647"},
      {"[1]", ""},
      {"{}", ""},
  };
  for (const auto& c : cases) {
    Json::Value value;
    ASSERT_TRUE(json_compat::Parse(c.json, &value)) << c.json;
    // A start value other than empty makes the cases that expect "" prove that the text was really
    // written.
    std::string text = "unset";
    std::string failure;
    EXPECT_TRUE(ORVConfiguration::getValueAsString(value, &text, &failure)) << c.json;
    EXPECT_EQ(text, c.text) << c.json;
  }
  // The first two lie one past either end of the signed 32-bit range. 12345678901 has no fraction
  // but fails the same way, while 3000000000 above still converts. 1e999 gets through the parser
  // and is refused only by the conversion.
  for (const char* json : {"2147483648.0", "-2147483649.0", "12345678901", "1e999"}) {
    Json::Value value;
    ASSERT_TRUE(json_compat::Parse(json, &value));
    std::string text;
    std::string failure;
    EXPECT_FALSE(ORVConfiguration::getValueAsString(value, &text, &failure)) << json;
    EXPECT_EQ(failure, "Real out of signed integer range");
  }
  cef_internal::ScopedLogCapture capture;
  Json::Value list;
  // 1e10 is out of range and ends the conversion: the 7 after it is missing from the result, while
  // the entries before it are kept. The nested [1] and {} each leave an empty entry, so later
  // positions do not shift.
  ASSERT_TRUE(json_compat::Parse("[1234567, \"s\", true, null, 2.5, [1], {}, 1e10, 7]", &list));
  const std::vector<std::string> expected = {"1.23457e+06", "s", "true", "", "2", "", ""};
  EXPECT_EQ(ORVConfiguration::getValueAsVector(list), expected);
  // The 6 and 7 are the JSON library's type codes for array and object, not positions in the list,
  // where the two sit at 5 and 6.
  const Lines lines = {"Type is not a valid string: 6", "Type is not a valid string: 7",
                       "Got exceptionReal out of signed integer range"};
  EXPECT_EQ(capture.messages(), lines);
  Json::Value scalar("x");
  EXPECT_TRUE(ORVConfiguration::getValueAsVector(scalar).empty());
}

// Members are handled in name order, not text order. The top-level baseUrl is skipped although the
// same key is accepted inside "config", so a key's level matters. In the "String/Whitelist" lines,
// 1/0 is a string that is not listed (notListed) and 0/1 a listed key whose value is an object
// (schoolId).
TEST(ConfigurationTextTest, WhitelistEnforced) {
  ORVConfiguration* store = ORVConfiguration::get();
  bool ok = false;
  const Lines lines = Parse(
      "{\"baseUrl\":\"top\", \"createDate\":\"x\", \"deviceId\":\"d1\","
      " \"config\":{\"baseUrl\":\"nested\", \"notListed\":\"v\","
      " \"schoolId\":{\"a\":1}, \"autoUpdate\":true}}",
      true, &ok);
  EXPECT_TRUE(ok);
  const Lines expected = {
      "Parsing: 0 config: [{\"baseUrl\":\"top\", \"createDate\":\"x\", "
      "\"deviceId\":\"d1\", \"config\":{\"baseUrl\":\"nested\", "
      "\"notListed\":\"v\", \"schoolId\":{\"a\":1}, \"autoUpdate\":true}}]",
      "Skipped non-whitelist key: baseUrl",
      "Setting config variable: config",
      "Setting nested config object variable: config.autoUpdate",
      "Setting config autoUpdate to true",
      "Setting nested config object variable: config.baseUrl",
      "Setting config baseUrl to nested",
      "Unable to set config variable [notListed] String/Whitelist: 1/0",
      "Unable to set config variable [schoolId] String/Whitelist: 0/1",
      "Setting config variable: deviceId",
      "Setting config deviceId to d1",
      ClosingLine(),
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(store->GetConfig("baseUrl"), "nested");
  EXPECT_EQ(store->GetConfig("deviceId"), "d1");
  // The lookup ignores case: the text spelled the key autoUpdate.
  EXPECT_TRUE(store->getPermission("autoupdate"));
  EXPECT_EQ(store->GetConfig("notListed"), "");
  EXPECT_EQ(store->GetConfig("createDate"), "");
}

// "baseUrl" sorts before "config", so the top value is stored first and the nested one then
// overwrites it, whatever their order in the text. The keys latitude and client are passed over
// even with the whitelist off.
TEST(ConfigurationTextTest, WhitelistNotEnforcedNestedWinsByNameOrder) {
  ORVConfiguration* store = ORVConfiguration::get();
  bool ok = false;
  const Lines lines = Parse(
      "{\"config\":{\"baseUrl\":\"nested\"}, \"baseUrl\":\"top\","
      " \"latitude\":1, \"client\":{}, \"Other\":\"o\"}",
      false, &ok);
  EXPECT_TRUE(ok);
  // The digit is the reverse of the enforce flag: 1 when the whitelist is off, 0 when it is on.
  EXPECT_EQ(lines.front().substr(0, 19), "Parsing: 1 config: ");
  EXPECT_EQ(store->GetConfig("baseUrl"), "nested");
  EXPECT_EQ(store->GetConfig("Other"), "o");
  EXPECT_FALSE(Contains(lines, "Setting config variable: latitude"));
  EXPECT_FALSE(Contains(lines, "Setting config variable: client"));
  EXPECT_TRUE(Contains(lines, "Setting config baseUrl to top"));
}

TEST(ConfigurationTextTest, NestedNumbersAndBooleans) {
  ORVConfiguration* store = ORVConfiguration::get();
  const struct {
    const char* text;
    const char* key;
    const char* stored;
  } cases[] = {
      {"{\"config\":{\"schoolId\":1234567}}", "schoolId", "1.23457e+06"},
      {"{\"config\":{\"schoolId\":12.9}}", "schoolId", "12"},
      {"{\"config\":{\"districtId\":4294967289}}", "districtId", "4.29497e+09"},
      {"{\"config\":{\"orgUnitId\":null}}", "orgUnitId", ""},
  };
  // The rows share one store, so their order counts: the second schoolId replaces the first and
  // leaves "12" for the check at the end of the test.
  for (const auto& c : cases) {
    bool ok = false;
    Parse(c.text, true, &ok);
    EXPECT_TRUE(ok) << c.text;
    EXPECT_EQ(store->GetConfig(c.key), c.stored) << c.text;
  }
  // A string can switch a permission on too, and its letter case does not matter.
  Parse("{\"config\":{\"contentCacheEnable\":\"TrUe\"}}", true);
  EXPECT_TRUE(store->getPermission("contentCacheEnable"));

  bool ok = true;
  const Lines lines = Parse("{\"config\":{\"schoolId\":12345678901}}", true, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(lines.back(), "Could not parse JSON configuration.");
  EXPECT_FALSE(Contains(lines, ClosingLine()));
  // The value that failed to convert did not touch the "12" left by the 12.9 row.
  EXPECT_EQ(store->GetConfig("schoolId"), "12");
}

// The type of "ouIds" decides where it goes: an array fills the id list, a string becomes a plain
// setting under the same key and leaves the list alone, and an object changes neither.
TEST(ConfigurationTextTest, OuIdsAndOtherLists) {
  ORVConfiguration* store = ORVConfiguration::get();
  Parse("{\"ouIds\":[1234567, \"ou\", true, null, 2.5]}", true);
  const std::vector<std::string> expected = {"1.23457e+06", "ou", "true", "", "2"};
  EXPECT_EQ(ORVConfigurationTestPeer::ouIds(), expected);

  Parse("{\"ouIds\":\"single\"}", true);
  EXPECT_EQ(store->GetConfig("ouIds"), "single");
  EXPECT_EQ(ORVConfigurationTestPeer::ouIds(), expected);
  Parse("{\"ouIds\":{\"a\":\"b\"}}", true);
  EXPECT_EQ(ORVConfigurationTestPeer::ouIds(), expected);
  EXPECT_EQ(store->GetConfig("ouIds"), "single");

  const Lines lines =
      Parse("{\"validurlprefix\":[\"https://x.example/\"], \"misc\":[\"a\"]}", false);
  EXPECT_TRUE(Contains(lines, "Setting URL Prefix, length: 1"));
  // An array under an ordinary key is not turned into a string setting.
  EXPECT_EQ(store->GetConfig("misc"), "");
}

TEST(ConfigurationTextTest, TopLevelValuesThatAreNotObjects) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"42", true},
      {"\"text\"", true},
      {"[]", true},
      {"null", true},
      {"{\"a\":1} trailing", true},
      {"/* c */ {\"a\":1}", true},
      {"[1]", false},
      {"", false},
      {"   ", false},
      {"// c", false},
      {"{\"a\":", false},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of what is expected, so a result that was never written fails the
    // check.
    bool ok = !c.ok;
    const Lines lines = Parse(c.text, false, &ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(lines.back(), ClosingLine()) << c.text;
    }
  }
  const Lines array_lines = Parse("[1]", false);
  EXPECT_EQ(array_lines.back(), "Could not parse JSON configuration.");
}

// The text is worked through as a, b, c, d. 5e20 does not fit an integer, so work stops at c: a
// and b stay stored, nothing is rolled back, and d is not reached.
TEST(ConfigurationTextTest, FailureKeepsEarlierMembers) {
  ORVConfiguration* store = ORVConfiguration::get();
  bool ok = true;
  Parse("{\"c\":5e20, \"a\":\"first\", \"b\":\"second\", \"d\":\"never\"}", false, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(store->GetConfig("a"), "first");
  EXPECT_EQ(store->GetConfig("b"), "second");
  EXPECT_EQ(store->GetConfig("d"), "");
}

// Secrets are masked in the log even when the text does not parse. The raw text is still kept in
// configJson, unmasked, while the settings stay as they were and the root is null.
TEST(ConfigurationTextTest, ApplyConfigurationOfBrokenText) {
  ORVConfiguration* store = ORVConfiguration::get();
  const auto before = ORVConfigurationTestPeer::stringConfig();
  const std::string text = "{\"secret\":\"abc\", \"deviceId\":";
  bool ok = true;
  const Lines lines = Apply(text, &ok);
  EXPECT_FALSE(ok);
  const std::string masked = "{\"secret\":\"***\", \"deviceId\":";
  const Lines expected = {
      "Applying configuration: " + masked,
      "Error reading config file: " + platform_info::configFilePath() + " : " +
          std::to_string(text.size()),
      "Couldn't read config: [" + masked + "]",
      "Failed to read config file",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(ORVConfigurationTestPeer::configJson(), text);
  EXPECT_EQ(ORVConfigurationTestPeer::stringConfig(), before);
  EXPECT_TRUE(ORVConfigurationTestPeer::configRoot().isNull());
  (void)store;
}

TEST(ConfigurationTextTest, ApplyConfigurationMergesTopLevelAndMasks) {
  ORVConfiguration* store = ORVConfiguration::get();
  bool ok = false;
  Lines lines =
      Apply("{\"secret\":\"abc\",\"config\":{\"groupKey\":\"gk\",\"baseUrl\":\"b\"}}", &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(lines[0],
            "Applying configuration: {\"secret\":\"***\",\"config\":"
            "{\"groupKey\":\"***\",\"baseUrl\":\"b\"}}");
  EXPECT_EQ(lines[1],
            "Parsing: 0 config: [{\"secret\":\"***\",\"config\":"
            "{\"groupKey\":\"***\",\"baseUrl\":\"b\"}}]");
  EXPECT_TRUE(Contains(lines, "Setting config secret to ***"));
  EXPECT_TRUE(Contains(lines, "Setting config groupKey to ***"));
  // Masking concerns the log alone; the store holds the real value.
  EXPECT_EQ(store->GetConfig("secret"), "abc");
  EXPECT_EQ(store->GetConfig("groupKey"), "gk");

  // The merge goes by top-level member: "secret" survives from the first text, "deviceId" is
  // added, and "config" is exchanged rather than merged member by member.
  lines = Apply("{\"config\":{\"hbxUrl\":\"h\"},\"deviceId\":\"d\"}", &ok);
  const Json::Value& root = ORVConfigurationTestPeer::configRoot();
  EXPECT_EQ(root.getMemberNames(), (std::vector<std::string>{"config", "deviceId", "secret"}));
  EXPECT_FALSE(root["config"].isMember("baseUrl"));  // replaced whole
  EXPECT_EQ(root["config"]["hbxUrl"].asString(), "h");
}

}  // namespace
