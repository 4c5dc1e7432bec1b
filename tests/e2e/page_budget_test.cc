// Every road a page value takes into native code, past the call's byte
// bound, through the real helper under orv-host: refused whole before it is
// copied, with one ERROR line, and the renderer goes on answering. And the
// configuration texts and store past their own bounds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/bridge_scenario.h"
#include "tests/support/host_runner.h"

namespace orv_test {
namespace {

using ::testing::MatchesRegex;

// 32 Mi + 1 characters: 64 MiB and 2 bytes as a conversion counts them.
// 12 Mi single quotes: 24 MiB as admitted, but 48 MiB more escaped into a
// page event script ("\x27" for each).
const char kBigPage[] =
    "var big = 'a'.repeat((1 << 25) + 1); var quotes = \"'\".repeat(12 << 20); 'made'";
// What of |big| any copy would show, and of |quotes| an escaped one (in
// the transcript's JSON, its backslashes doubled).
const std::string kBigStretch(64, 'a');
std::string QuoteStretch(const std::string& escape) {
  std::string stretch;
  for (int i = 0; i < 16; ++i) stretch += escape;
  return stretch;
}

const char kPastBound[] =
    "Strings too large to convert: [0-9]+ bytes and more, bound 67108864 bytes per conversion";

// The arguments of the messages |name| that the renderer sent, but those of
// the DoSendLogs events that collect the log lines.
std::vector<Json::Value> Sent(const HostRun& run, const std::string& name) {
  std::vector<Json::Value> args;
  for (const Json::Value& line : run.With("msg", name)) {
    if (line["args"][0] != "DoSendLogs") args.push_back(line["args"]);
  }
  return args;
}

bool AnyLineHolds(const HostRun& run, const std::string& text) {
  for (const Json::Value& line : run.lines) {
    if (ToJson(line).find(text) != std::string::npos) return true;
  }
  return run.errors.find(text) != std::string::npos;
}

size_t LogLinesStartingWith(const HostRun& run, const std::string& start) {
  size_t count = 0;
  for (const Json::Value& line : run.With("log"))
    count += line["log"].asString().rfind(start, 0) == 0;
  return count;
}

TEST(PageBudgetTest, EachRoadPastTheBoundIsRefusedWholeAndALaterCallAnswered) {
  const struct {
    const char* road;
    const char* past;
    const char* later;
  } roads[] = {
      {"bounce", "ORV_native.bounce(big)", "ORV_native.bounce('later')"},
      {"SecurityDetails", "ORV_native.emit({event: 'SecurityDetails', payload: big})",
       "ORV_native.emit({event: 'SecurityDetails', payload: '{\"districtName\": \"later\"}'})"},
      {"UpdateConfig",
       "ORV_native.emit({event: 'UpdateConfig', payload: '{\"schoolName\": \"' + big + '\"}'})",
       "ORV_native.emit({event: 'UpdateConfig', payload: '{\"schoolName\": \"later\"}'})"},
      {"event name", "ORV_native.emit({event: big})", "ORV_native.emit({event: 'later'})"},
      {"quit", "ORV_native.quit(big)", "ORV_native.quit('later')"},
      // The page's own JSON.parse hands the native function what it likes.
      {"addReadinessTests",
       "var parse = JSON.parse; JSON.parse = function() { return big; };"
       " try { ORV_native.addReadinessTests('[]'); } finally { JSON.parse = parse; }",
       "ORV_native.addReadinessTests('[]')"},
      // Admitted, but its escaped copy in the page event script is not.
      {"bounce escaped", "ORV_native.bounce(quotes)", "ORV_native.bounce('later')"},
  };
  std::vector<std::string> lines = {RecordingBrowser(), Eval(1, "main", kBigPage)};
  for (const auto& road : roads) {
    lines.push_back(Eval(1, "main",
                         std::string("received = []; try { ") + road.past + " } catch (e) {} " +
                             road.later + "; seen = received.slice();" + kErrorLines));
    lines.push_back(Eval(1, "main", "seen"));
  }
  lines.push_back(Eval(1, "main",
                       "var d = ORV_native.getPlatformInfo(); ORV_native.getSavedReadiness();"
                       " [d.schoolName, d.districtName,"
                       "  received.filter(function(r) { return r[0] == 'getSavedReadiness'; })"
                       "    .length]"));
  HostOptions options;
  options.args = {"--timeout", "300"};
  HostRun run = RunHost(Scenario(lines), options);
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 2 + 2 * (sizeof(roads) / sizeof(roads[0])));

  std::vector<Json::Value> seen;
  for (size_t i = 0; i < sizeof(roads) / sizeof(roads[0]); ++i) {
    const Json::Value& errors = values[1 + 2 * i];
    ASSERT_EQ(errors.size(), 1u) << roads[i].road << ": " << errors;
    EXPECT_THAT(errors[0].asString(), MatchesRegex(kPastBound)) << roads[i].road;
    seen.push_back(values[2 + 2 * i]);
  }
  const Json::Value later_bounce = ParseJson(R"(["bounce", "later"])");
  EXPECT_TRUE(std::find(seen[0].begin(), seen[0].end(), later_bounce) != seen[0].end()) << seen[0];
  EXPECT_EQ(seen[1], ParseJson(R"([["SecurityDetailsUIT", null]])"));
  // The refused call hands back the payload untouched; the later one gets
  // the native test appended.
  ASSERT_EQ(seen[5].size(), 2u);
  EXPECT_EQ(seen[5][0], ParseJson(R"(["addReadinessTests", "[]"])"));
  EXPECT_THAT(seen[5][1][1].asString(), ::testing::HasSubstr("Folder Permissions"));
  EXPECT_EQ(values.back(), ParseJson(R"(["later", "later", 1])"));
  // "bounce" goes without the payload whose script would pass the bound.
  EXPECT_EQ(seen[6], ParseJson(R"([["bounce"], ["bounce", "later"]])"));

  // Nothing of the refused value travels or is logged; null in its place.
  EXPECT_FALSE(AnyLineHolds(run, kBigStretch));
  EXPECT_FALSE(AnyLineHolds(run, QuoteStretch("\\x27")));
  EXPECT_FALSE(AnyLineHolds(run, QuoteStretch("\\\\x27")));
  const std::vector<Json::Value> events = {
      ParseJson(R"(["UpdateConfig", null])"),
      ParseJson(R"(["UpdateConfig", "{\"schoolName\": \"later\"}"])"), ParseJson("[null, null]"),
      ParseJson(R"(["later", null])")};
  EXPECT_EQ(Sent(run, "event"), events);
  EXPECT_EQ(Sent(run, "securityUpdate"),
            std::vector<Json::Value>{ParseJson(R"(["{\"districtName\": \"later\"}"])")});
  EXPECT_EQ(Sent(run, "quit"),
            (std::vector<Json::Value>{ParseJson("[null]"), ParseJson(R"(["later"])")}));
}

// A text of ten million values (31 MiB, within the byte bound) is refused
// unparsed; sixty texts of 24 members of 32 KiB fill the store up to its
// bytes, and every one past it is refused whole with one line.
TEST(PageBudgetTest, ConfigurationTextsPastTheirBoundsAreRefusedAndTheRendererLives) {
  HostOptions options;
  options.args = {"--timeout", "300"};
  HostRun run = RunHost(
      Scenario(
          {RecordingBrowser(),
           Eval(
               1, "main",
               "var many = '[' + '{},'.repeat(9999999) + '{}]';"
               " ORV_native.emit({event: 'UpdateConfig', payload: many}); many = null; 'answered'"),
           Eval(1, "main",
                "var v = 'x'.repeat(32768);"
                " for (var call = 0; call < 60; call++) {"
                "   var members = [];"
                "   for (var m = 0; m < 24; m++)"
                "     members.push('\"k' + call + '_' + m + '\": \"' + v + '\"');"
                "   ORV_native.emit({event: 'UpdateConfig', payload: '{' + members.join() + '}'});"
                " }"
                " 'answered'"),
           Eval(1, "main",
                "ORV_native.emit({event: 'UpdateConfig', payload: '{\"schoolName\": \"later\"}'});"
                " ORV_native.getPlatformInfo().schoolName")}),
      options);
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], "answered");
  EXPECT_EQ(values[1], "answered");
  EXPECT_EQ(values[2], "later");
  EXPECT_EQ(LogLinesStartingWith(run,
                                 "Config refused unread: 20000001 values at most, bound "
                                 "100000 values per text"),
            1u);
  // 21 texts of 786 KB fit in 16 MiB; each later one is refused, one line.
  EXPECT_EQ(LogLinesStartingWith(run, "Setting config variable: k"), 21u * 24u);
  EXPECT_EQ(LogLinesStartingWith(run, "Config refused: the store would hold "), 39u);
  EXPECT_EQ(LogLinesStartingWith(run, "Parsing: 1 config: "), 22u);
}

// The data limit of the processes started while it lives (orv-host and the
// renderer), restored after.
class ScopedDataLimit {
 public:
  explicit ScopedDataLimit(rlim_t bytes) {
    getrlimit(RLIMIT_DATA, &before_);
    rlimit capped = before_;
    capped.rlim_cur = bytes;
    limited_ = setrlimit(RLIMIT_DATA, &capped) == 0;
  }
  ~ScopedDataLimit() { setrlimit(RLIMIT_DATA, &before_); }
  bool limited() const { return limited_; }

 private:
  rlimit before_{};
  bool limited_ = false;
};

// A page string thrown while native code works for a call (by an element's
// getter, by App.attributes for DoSendLogs) is not copied: the exception
// caught is read only when asked for.
// The page holds 256 MiB of it; under a data limit of 1 GiB the renderer
// lives and answers, where copying the message (UTF-16, twice) ended it.
TEST(PageBudgetTest, APageStringThrownAtNativeCodeIsNotCopied) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory counts against the data limit";
#endif
  const char* throws[] = {
      "var a = [1]; Object.defineProperty(a, 0, {get: function() { throw huge; }});"
      " ORV_native.emit({event: 'x', payload: a})",
      "App = {}; Object.defineProperty(App, 'attributes', {get: function() { throw huge; }});"
      " ORV_native.emit({event: 'DoSendLogs'}); App = {attributes: {}}",
  };
  std::vector<std::string> lines = {RecordingBrowser(),
                                    Eval(1, "main", "var huge = 'a'.repeat(1 << 28); 'made'")};
  for (const char* code : throws) {
    lines.push_back(Eval(1, "main",
                         std::string("received = []; try { ") + code +
                             " } catch (e) {} ORV_native.bounce('later'); received"));
  }
  HostOptions options;
  options.args = {"--timeout", "120"};
  ScopedDataLimit limit(1u << 30);
  ASSERT_TRUE(limit.limited());
  HostRun run = RunHost(Scenario(lines), options);
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 1 + sizeof(throws) / sizeof(throws[0]));
  for (size_t i = 1; i < values.size(); ++i) {
    const Json::Value& received = values[i];
    ASSERT_GE(received.size(), 1u) << throws[i - 1];
    EXPECT_EQ(received[received.size() - 1], ParseJson(R"(["bounce", "later"])")) << throws[i - 1];
  }
}

}  // namespace
}  // namespace orv_test
