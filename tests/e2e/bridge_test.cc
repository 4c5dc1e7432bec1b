// The page bridge end to end: the real helper as a renderer under orv-host,
// with pages standing in for the testing web application.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/bridge_scenario.h"
#include "tests/support/host_runner.h"
#include "tests/support/quoted_json.h"

namespace orv_test {
namespace {

using ::testing::HasSubstr;

// The argument lists of the messages |name| that the renderer sent.
std::vector<Json::Value> ArgsOf(const HostRun& run, const std::string& name) {
  // The order of sending is kept, so tests can compare the whole vector and thereby also rule out
  // extra messages.
  std::vector<Json::Value> args;
  for (const Json::Value& line : run.With("msg", name)) args.push_back(line["args"]);
  return args;
}

// Searches the run's own log output, which also holds lines that are not delivered to a page.
bool LoggedContaining(const HostRun& run, const std::string& text) {
  for (const Json::Value& line : run.With("log")) {
    if (line["log"].asString().find(text) != std::string::npos) return true;
  }
  return false;
}

// The log lines delivered into the page: ["LogMessage", level, line] each.
const char kDeliveredLines[] = "received.filter(function(r) { return r[0] == 'LogMessage'; })";

// The level must match exactly but the text only at its end, because a line starts with a prefix
// that varies. Checking the sizes first keeps the unsigned subtraction from wrapping: for a line
// of 10 bytes and an ending of 4, the comparison starts at byte 6.
bool HasLine(const Json::Value& delivered, const std::string& level, const std::string& ending) {
  for (const Json::Value& entry : delivered) {
    const std::string line = entry[2].asString();
    if (entry[1] == level && line.size() >= ending.size() &&
        line.compare(line.size() - ending.size(), ending.size(), ending) == 0)
      return true;
  }
  return false;
}

TEST(BridgeHostTest, EveryContextIsMarkedAndAsksForItsConfiguration) {
  // The flag is read ahead of the recording page's script, so `seenAtLoad` shows that the mark was
  // there before the first statement of the page ran.
  const std::string marker =
      "var seenAtLoad = navigator.isSecureBrowser;" + std::string(kRecordingPage);
  const std::string check = "[seenAtLoad, navigator.isSecureBrowser, typeof ORV_native]";
  HostRun run = RunHost(Scenario(
      {Browser(1), Load(1, "main", marker), Load(1, "left", marker), Load(1, "right", marker),
       Eval(1, "main", check), Eval(1, "left", check), Eval(1, "right", check),
       // Reload: new documents, new contexts.
       Load(1, "main", marker), Load(1, "left", marker), Load(1, "right", marker),
       Eval(1, "main", check), Eval(1, "right", check)}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  // Three frames loaded twice make six contexts, and each asks once. A reload that reused the old
  // answer would leave the count at three.
  EXPECT_EQ(run.With("msg", "GetORVConfiguration").size(), 6u);
  for (const Json::Value& value : Evals(run))
    EXPECT_EQ(value, ParseJson(R"([true, true, "object"])"));
}

// Calls initialize against a missing ORV, then a receiver without `register`, then a complete one.
// The first two calls must leave `isInitialized` undefined, so that a later call can still
// succeed.
TEST(BridgeHostTest, InitializeRegistersEmitOnceTheBridgeExists) {
  HostRun run = RunHost(
      Scenario({Browser(1), Load(1, "main", "var ORV;"),
                Eval(1, "main", "ORV_native.initialize(); 'isInitialized' in ORV_native"),
                Eval(1, "main",
                     "ORV = {eventBridge: {receiver: {}}}; ORV_native.initialize();"
                     " 'isInitialized' in ORV_native"),
                Eval(1, "main", kRecordingPage),
                Eval(1, "main",
                     "ORV_native.initialize(); ORV_native.initialize();"
                     " [registered, ORV_native.isInitialized === 1,"
                     " ORV.handler === ORV_native.emit]"),
                // The application calls the handler as a plain function.
                Eval(1, "main", "var h = ORV.handler; h({event: 'Plain', payload: 'p'})")}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 5u);
  // Index 2 is skipped because that eval just installs the recording page and its value says
  // nothing about the bridge.
  EXPECT_EQ(values[0], false);
  EXPECT_EQ(values[1], false);
  // Two calls to initialize register one handler, and the handler is the very function
  // ORV_native.emit rather than a wrapper.
  EXPECT_EQ(values[3], ParseJson("[1, true, true]"));
  // The eval at index 4 is judged by its message: calling `h` without ORV_native as its receiver
  // still forwards the name and the payload.
  EXPECT_EQ(ArgsOf(run, "event"), std::vector<Json::Value>{ParseJson(R"(["Plain", "p"])")});
}

// Walks down the path ORV.eventBridge.receiver.emit, breaking it one step later in each eval until
// the last one has a working function.
TEST(BridgeHostTest, SendEventNeedsTheApplicationsBridge) {
  const std::string send = "ORV_native.sendEvent('e', 'p'); 'sent'";
  HostRun run =
      RunHost(Scenario({Browser(1), Load(1, "main", "var ORV;"), Eval(1, "main", send),
                        Eval(1, "main", "ORV = null;" + send), Eval(1, "main", "ORV = {};" + send),
                        Eval(1, "main", "ORV = {eventBridge: {}};" + send),
                        Eval(1, "main", "ORV = {eventBridge: {receiver: {emit: 1}}};" + send),
                        Eval(1, "main",
                             "var got; ORV = {eventBridge: {receiver: {emit: function(e, p) {"
                             " got = [e, p]; }}}};" +
                                 send + "; got")}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  // The raw lines are kept instead of Evals because the failing cases are told apart by their
  // "exception" field.
  const std::vector<Json::Value> lines = run.With("eval");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0]["eval"], "sent");  // no bridge: nothing happens
  // A null ORV, a missing eventBridge and a missing receiver each make the next property read
  // throw. An undefined ORV, at index 0, is the one broken path that is tested for first and
  // passes quietly.
  for (int i = 1; i <= 3; ++i)
    EXPECT_THAT(lines[i]["exception"].asString(), HasSubstr("TypeError")) << i;
  EXPECT_EQ(lines[4]["eval"], "sent");  // emit is not a function
  EXPECT_EQ(lines[5]["eval"], ParseJson(R"(["e", "p"])"));
}

// Events that the bridge answers itself come first, then ones it forwards, then two with arguments
// it refuses. A refused call still yields an eval line, so the ten evals keep their indexes.
TEST(BridgeHostTest, EmitDispatchesEachRequest) {
  HostRun run = RunHost(
      Scenario({RecordingBrowser(),
                Eval(1, "main",
                     "var d = ORV_native.emit({event: 'ComputerDetailsRequest'});"
                     " [received[0][0], received[0][1] === JSON.stringify(d),"
                     "  Object.keys(d).length, d.sb_os]"),
                Eval(1, "main",
                     "received = []; ORV_native.emit({event: 'SecurityDetails',"
                     " payload: '{\"deviceId\": \"sec-1\"}'})"),
                Eval(1, "main", "received"),
                Eval(1, "main", "ORV_native.emit({event: 'Custom', payload: 'p'})"),
                Eval(1, "main", "ORV_native.emit({event: 'NoPayload'})"),
                Eval(1, "main",
                     "ORV_native.emit({event: 'Kinds', payload: [1, 2.5, true, 's', [null, {}]]})"),
                Eval(1, "main", "ORV_native.emit({event: 'Object', payload: {a: 1}})"),
                Eval(1, "main", "ORV_native.emit({event: 5, payload: 'p'})"),
                Eval(1, "main", "received = []; ORV_native.parseSecurityDetails({})"),
                Eval(1, "main", "received")}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 10u);
  // The details go out twice, as the return value and as JSON text in the page event, and the two
  // must agree. The key count is exact, so adding or removing a detail means changing the 33 here.
  EXPECT_EQ(values[0],
            ParseJson(R"(["PlatformInfoResponse", true, 33, "SecureClientVersion.Mac"])"));
  EXPECT_EQ(values[1], Json::Value());  // undefined, not parseSecurityDetails' true
  EXPECT_EQ(values[2], ParseJson(R"([["SecurityDetailsUIT", null]])"));
  EXPECT_EQ(values[3], Json::Value());    // forwarded events return undefined
  EXPECT_EQ(values[9], ParseJson("[]"));  // refused before the notification

  const std::vector<Json::Value> events = ArgsOf(run, "event");
  // Values with no counterpart in a message become null where they stand: in Kinds the inner `{}`
  // turns into null without shifting its neighbours, and the object payload of Object becomes null
  // as a whole. The call with event 5 leaves no entry.
  const std::vector<Json::Value> expected = {
      ParseJson(R"(["Custom", "p"])"), ParseJson(R"(["NoPayload", null])"),
      ParseJson(R"(["Kinds", [1, 2.5, true, "s", [null, null]]])"),
      ParseJson(R"(["Object", null])")};
  EXPECT_EQ(events, expected);
  // The browser gets the security details as the page's original text, not reparsed. The later
  // call with `{}` adds no second message, since it was refused.
  EXPECT_EQ(ArgsOf(run, "securityUpdate"),
            std::vector<Json::Value>{ParseJson(R"(["{\"deviceId\": \"sec-1\"}"])")});

  const std::vector<Json::Value> failures = run.With("exception");
  // The two are the numeric event name and the object given to parseSecurityDetails, which takes
  // text.
  ASSERT_EQ(failures.size(), 2u);
  for (const Json::Value& failure : failures)
    EXPECT_THAT(failure["exception"].asString(), HasSubstr("Invalid method arguments"));
}

// Settings arrive from the host's answer, from two page events and from a later browser message.
// Each source names different keys, so the three readings show that a new text merges into the
// settings instead of replacing them.
TEST(BridgeHostTest, ConfigurationIsAppliedFromEachSource) {
  // Reads the settings back through the platform info, where a key that was not set shows as an
  // empty string.
  const std::string details =
      "var d = ORV_native.getPlatformInfo(); [d.schoolName, d.districtName, d.deviceId]";
  HostOptions options;
  // Whitelist on: the top-level schoolName is not a whitelisted key.
  options.args = {"--answer-config",
                  R"({"schoolName":"Top","config":{"districtName":"D1"},"deviceId":"dev"})"};
  HostRun run = RunHost(
      Scenario(
          {RecordingBrowser(), Eval(1, "main", details),
           // Whitelist off for the page's own texts.
           Eval(1, "main",
                "ORV_native.emit({event: 'UpdateConfig', payload: '{\"schoolName\": \"S2\"}'})"),
           Eval(1, "main",
                "ORV_native.emit({event: 'SecurityDetails', payload: '{\"districtName\": "
                "\"D2\"}'})"),
           Eval(1, "main", details),
           // Not JSON: refused and logged, but still forwarded.
           Eval(1, "main", "ORV_native.emit({event: 'UpdateConfig', payload: 'not json'})"),
           Eval(1, "main", "ORV_native.parseSecurityDetails('{broken')"),
           Eval(1, "main", "ORV_native.emit({event: 'UpdateConfig'})"),
           Send(1, "SetORVConfiguration", ParseJson(R"(["also not json"])")),
           Send(1, "SetORVConfiguration", ParseJson(R"(["{\"deviceId\": \"dev2\"}"])")),
           Eval(1, "main", details)}),
      options);
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 8u);
  // The nested districtName and the top-level deviceId of the answer are taken, while schoolName
  // is dropped by the whitelist and stays empty.
  EXPECT_EQ(values[0], ParseJson(R"(["", "D1", "dev"])"));
  // The page's two texts set schoolName and replace D1 with D2. Neither mentions deviceId, so
  // "dev" from the host's answer survives.
  EXPECT_EQ(values[3], ParseJson(R"(["S2", "D2", "dev"])"));
  // Send steps give no eval line, so the last reading is index 7. The three bad texts before it
  // changed nothing, and the final message replaced deviceId alone.
  EXPECT_EQ(values[7], ParseJson(R"(["S2", "D2", "dev2"])"));

  const std::vector<Json::Value> expected_events = {
      ParseJson(R"(["UpdateConfig", "{\"schoolName\": \"S2\"}"])"),
      ParseJson(R"(["UpdateConfig", "not json"])"),
      // The page script always passes the payload, undefined here.
      ParseJson(R"(["UpdateConfig", null])")};
  EXPECT_EQ(ArgsOf(run, "event"), expected_events);
  // The broken text is sent on as well: the update goes to the browser whether or not the renderer
  // could parse it.
  const std::vector<Json::Value> expected_updates = {ParseJson(R"(["{\"districtName\": \"D2\"}"])"),
                                                     ParseJson(R"(["{broken"])")};
  EXPECT_EQ(ArgsOf(run, "securityUpdate"), expected_updates);
  EXPECT_TRUE(LoggedContaining(run, "Failed to read config file"));
  // A message counts as handled by its name and argument count, so the one whose text is not JSON
  // reports true too.
  for (const Json::Value& sent : run.With("sent", "SetORVConfiguration"))
    EXPECT_EQ(sent["handled"], true);
}

// For each of the two messages there is one argument too few, one too many and a name whose first
// letter has the wrong case. Two well-formed AddLogAppender messages follow, the first of them
// with empty strings.
TEST(BridgeHostTest, IncomingMessagesNeedTheirExactNameAndArgumentCount) {
  HostRun run = RunHost(Scenario(
      {RecordingBrowser(), Send(1, "SetORVConfiguration", ParseJson("[]")),
       Send(1, "SetORVConfiguration", ParseJson(R"(["{}", "{}"])")),
       Send(1, "setORVConfiguration", ParseJson(R"(["{}"])")),
       Send(1, "AddLogAppender", ParseJson(R"(["info"])")),
       Send(1, "AddLogAppender", ParseJson(R"(["info", "a", "b"])")),
       Send(1, "addLogAppender", ParseJson(R"(["info", "a"])")),
       Send(1, "AddLogAppender", ParseJson(R"(["", ""])")),
       Send(1, "AddLogAppender", ParseJson(R"(["WARN \"x\"", "browser line \\ 'q'\r\n"])")),
       Eval(1, "main", "ORV_native.emit({event: 'DoSendLogs'});" + std::string(kDeliveredLines))}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  std::vector<bool> handled;
  // Traffic about the configuration request is left out, so that the list lines up with the eight
  // Send steps of the scenario.
  for (const Json::Value& sent : run.With("sent"))
    if (sent["sent"] != "GetORVConfiguration") handled.push_back(sent["handled"].asBool());
  // Six refusals, then two successes: empty strings are valid arguments, as what counts is how
  // many there are.
  EXPECT_EQ(handled, (std::vector<bool>{false, false, false, false, false, false, true, true}));
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 1u);
  // Lines from the browser process keep their level; only line ends are cut.
  EXPECT_EQ(values[0], ParseJson(R"([["LogMessage", "", ""],
      ["LogMessage", "WARN \"x\"", "browser line \\ 'q'"]])"));
}

// Fills the queue with lines far larger than real ones, so that a few messages are enough to reach
// the bound.
TEST(BridgeHostTest, TheLineQueueKeepsToItsByteBoundDroppingTheOldest) {
  const size_t mib = 1024 * 1024;
  // Repeating one letter lets a line be recognised by its first character and its length, so the
  // page need not send megabytes back for the comparison.
  auto line = [](char letter, size_t size) {
    Json::Value args(Json::arrayValue);
    args.append("info");
    args.append(std::string(size, letter));
    return args;
  };
  HostRun run = RunHost(Scenario(
      {RecordingBrowser(), Send(1, "AddLogAppender", line('A', 7 * mib)),
       Send(1, "AddLogAppender", line('B', 7 * mib)), Send(1, "AddLogAppender", line('C', 7 * mib)),
       // Larger than the whole bound: not queued, and nothing dropped for it.
       Send(1, "AddLogAppender", line('D', 17 * mib)), Send(1, "AddLogAppender", line('E', 10)),
       Eval(1, "main",
            "received = []; ORV_native.emit({event: 'DoSendLogs'});" +
                std::string(kDeliveredLines) +
                ".map(function(r) { return r[2][0] + r[2].length; })")}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 1u);
  // A, B and C together are 21 MiB, which does not fit, so A goes when C arrives. B and C are 14
  // MiB, and E's ten bytes fit beside them. Each 7 MiB line counts 7 * 1048576 = 7340032
  // characters. D is absent, yet B and C are still there: a line that cannot fit must be turned
  // away before room is made for it.
  EXPECT_EQ(values[0], ParseJson(R"(["B7340032", "C7340032", "E10"])"));
}

// Follows log lines from the moment they are queued until the page gets them: held back while App
// is not ready, delivered once, and not mixed with lines that the delivery itself causes.
TEST(BridgeHostTest, QueuedLogLinesReachThePageOnDoSendLogs) {
  const std::string send_logs = "ORV_native.emit({event: 'DoSendLogs'});";
  HostRun run = RunHost(Scenario(
      {RecordingBrowser(), Eval(1, "main", "App = undefined;"),
       Eval(1, "main", "ORV_native.bounce('first');"),
       // Without App.attributes as an object the lines wait.
       Eval(1, "main", send_logs + "App = {attributes: 1};" + send_logs + kDeliveredLines),
       Eval(1, "main",
            "try { ORV_native.emit({event: 5,"
            " payload: '{\"secret\": \"abc\", \"groupKey\": \"xyz\"}'}) } catch (e) {}"),
       // While the lines are written, the page logs more (bounce) and sends an
       // event of its own; those lines wait for the next call.
       Eval(1, "main",
            "App = {attributes: {}}; var reacted = false; var record = "
            "ORV.eventBridge.receiver.emit;"
            "ORV.eventBridge.receiver.emit = function(e) {"
            "  record.apply(null, arguments);"
            "  if (e == 'LogMessage' && !reacted) {"
            "    reacted = true; ORV_native.bounce('during'); ORV_native.emit({event: 'Seen'});"
            "  }};" +
                send_logs + kDeliveredLines),
       Eval(1, "main", "received = [];" + send_logs + kDeliveredLines)}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 6u);
  // Both calls were made while App was unusable, first undefined and then with a number as its
  // attributes. The empty list shows that no line was delivered, and the checks on `first` show
  // that none was lost either.
  EXPECT_EQ(values[2], ParseJson("[]"));

  const Json::Value& first = values[4];
  // Begins with a space because the level before it is padded to five characters: "INFO " plus
  // this gives two spaces, "ERROR" plus this gives one.
  const std::string prefix = " com.orv.sb.TriggerHandler - ";
  EXPECT_TRUE(HasLine(first, "info", "INFO " + prefix + "In trigger aka emit(bounce)"));
  EXPECT_TRUE(
      HasLine(first, "info",
              "INFO " + prefix + "About to execute ORV_native.sendEvent('bounce','first');"));
  // The refused call is logged argument by argument. The number 5 has no text form here and shows
  // as "?", while the payload is printed with the values of its two sensitive keys starred out.
  EXPECT_TRUE(HasLine(first, "error",
                      "ERROR" + prefix + "Cannot understand this onEvent call with 2 arguments"));
  EXPECT_TRUE(HasLine(first, "error", "ERROR" + prefix + "arg[0]?"));
  EXPECT_TRUE(HasLine(first, "error",
                      "ERROR" + prefix + "arg[1]{\"secret\": \"***\", \"groupKey\": \"***\"}"));
  // The bounce made during delivery must not join the batch being written. If it did, a page that
  // logs on receiving a line could keep one call busy without end.
  EXPECT_FALSE(HasLine(first, "info", "sendEvent('bounce','during');"));
  for (const Json::Value& entry : first) {
    EXPECT_EQ(entry[2].asString().find("into execute of"), std::string::npos)
        << "DEBUG lines are not queued";
    EXPECT_EQ(entry[2].asString().find("abc"), std::string::npos);
  }

  // `received` was emptied before this call, so finding 'during' and not 'first' proves that the
  // waiting line came now and that delivered lines had left the queue.
  const Json::Value& second = values[5];
  EXPECT_TRUE(HasLine(second, "info", "About to execute ORV_native.sendEvent('bounce','during');"));
  EXPECT_FALSE(HasLine(second, "info", "sendEvent('bounce','first');"));

  // The page's lines were written before "DoSendLogs" went to the browser.
  std::vector<std::string> events;
  // Names are enough here, since the order is what matters.
  for (const Json::Value& args : ArgsOf(run, "event")) events.push_back(args[0].asString());
  // The eval that ran without a usable App sent the first two. In the next one the page emitted
  // "Seen" from inside the delivery, so it overtakes the "DoSendLogs" that caused it. The reading
  // of the second batch sent the last. The `reacted` flag keeps "Seen" to a single entry.
  EXPECT_EQ(events, (std::vector<std::string>{"DoSendLogs", "DoSendLogs", "Seen", "DoSendLogs",
                                              "DoSendLogs"}));
}

// A bounce called in a child frame must reach the page in the main frame. The log shows such a
// call as script text, so characters that could end or alter a string literal are the ones to try.
TEST(BridgeHostTest, BounceArrivesUnchangedInTheMainFrame) {
  // Holds both kinds of quote, a backslash, line breaks, a tab, a letter outside ASCII and a
  // closing script tag.
  const std::string text = "it's \"quoted\" \\ back\nslash\r\ttab caf\xC3\xA9 </script>";
  HostRun run = RunHost(Scenario(
      {RecordingBrowser(), Load(1, "child", kRecordingPage),
       Eval(1, "child", "ORV_native.bounce(" + Json::valueToQuotedString(text.c_str()) + ")"),
       Eval(1, "child", "ORV_native.bounce(5); ORV_native.bounce(''); ORV_native.bounce();"),
       Eval(1, "main", "received"), Eval(1, "child", "received")}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 4u);
  // The number, the empty string and the missing argument all arrive as a bare "bounce": the
  // recording page drops trailing undefined arguments, so these three carried no payload. Just the
  // first entry gets the text.
  Json::Value expected = ParseJson(R"([["bounce"], ["bounce"], ["bounce"], ["bounce"]])");
  expected[0].append(text);
  EXPECT_EQ(values[2], expected);
  // The calling frame has a receiver of its own, and it must stay empty.
  EXPECT_EQ(values[3], ParseJson("[]"));
}

// Bounces a configuration with two sensitive values and reads both copies of it, the page's and
// the log's. Masking must work on a copy, as the page relies on getting its own text back.
TEST(BridgeHostTest, ABouncedConfigurationIsMaskedInTheLogLineOnly) {
  HostRun run = RunHost(Scenario(
      {RecordingBrowser(), Load(1, "child", kRecordingPage),
       Eval(1, "child", "ORV_native.bounce(JSON.stringify({secret: 'S7', groupKey: 'G7', a: 1}))"),
       Eval(1, "main",
            "var bounced = received; received = [];"
            " ORV_native.emit({event: 'DoSendLogs'});"
            " [bounced, " +
                std::string(kDeliveredLines) + "]")}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 2u);
  // The eval moved the bounced event into `bounced` before asking for the log lines, so this half
  // holds the event alone, with both values intact.
  EXPECT_EQ(values[1][0],
            ParseJson(R"([["bounce", "{\"secret\":\"S7\",\"groupKey\":\"G7\",\"a\":1}"]])"));
  // The log writes the call as script, with each double quote of the text as the four characters
  // \x22. The stars replace the values, while the harmless key `a` keeps its 1.
  EXPECT_TRUE(HasLine(values[1][1], "info",
                      "About to execute ORV_native.sendEvent('bounce',"
                      "'{\\x22secret\\x22:\\x22***\\x22,\\x22groupKey\\x22:\\x22***\\x22,"
                      "\\x22a\\x22:1}');"));
  // Looks through the other lines as well, because the text passes through more than the one line
  // checked above.
  for (const Json::Value& entry : values[1][1]) {
    EXPECT_EQ(entry[2].asString().find("S7"), std::string::npos);
    EXPECT_EQ(entry[2].asString().find("G7"), std::string::npos);
  }
}

// JSON quoted in strings, 40 layers of 999 brackets: every road that masks
// a page's or the browser's text for the log masks it at once, and the
// renderer lives.
TEST(BridgeHostTest, DeeplyQuotedJsonIsMaskedWithoutEndingTheRenderer) {
  const std::string text = QuotedJsonLayers(40, 999);
  // The outermost 999 brackets stay readable, and the string inside them, which holds the other
  // layers, is replaced as a whole. The result is therefore short however deep the input goes.
  const std::string masked = std::string(999, '[') + "\"***\"" + std::string(999, ']');
  HostRun run = RunHost(Scenario(
      {RecordingBrowser(),
       Eval(1, "main",
            "var s = " + ToJson(text) +
                "; ORV_native.bounce(s);"
                " ORV_native.emit({event: 'UpdateConfig', payload: s});"
                " ORV_native.parseSecurityDetails(s); [received[0][0], received[0][1] === s]"),
       Send(1, "SetORVConfiguration", ParseJson("[" + ToJson(text) + "]")),
       Eval(1, "main",
            "received = []; ORV_native.emit({event: 'DoSendLogs'});" +
                std::string(kDeliveredLines))}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 2u);
  // The page still gets the full text, so the masking affected the log alone.
  EXPECT_EQ(values[0], ParseJson(R"(["bounce", true])"));
  // The bounce line shows the text as a script literal, so the two quotes around the stars need
  // escaping. Each replacement removes the first quote left and adds none, so the second call
  // finds the closing one.
  std::string escaped = masked;
  escaped.replace(escaped.find('"'), 1, "\\x22");
  escaped.replace(escaped.find('"'), 1, "\\x22");
  EXPECT_TRUE(HasLine(values[1], "info", "sendEvent('bounce','" + escaped + "');"));
  // The page's update and security details, then the browser's answer.
  int parsed = 0;
  // The comparison adds 0 or 1 for a line. UpdateConfig and parseSecurityDetails each log one such
  // line, which makes two, and the browser's text is looked for under its own wording below.
  for (const Json::Value& line : run.With("log"))
    parsed +=
        line["log"].asString().find("Parsing: 1 config: [" + masked + "]") != std::string::npos;
  EXPECT_EQ(parsed, 2);
  EXPECT_TRUE(LoggedContaining(run, "Applying configuration: " + masked));
  // Reading with `at` makes a missing message fail the test instead of reading past the end.
  EXPECT_EQ(run.With("sent", "SetORVConfiguration").at(0)["handled"], true);
}

// The three characters take two, three and four bytes in UTF-8. The last is a surrogate pair in
// the page's UTF-16, so a conversion that handles the halves separately would spoil it.
TEST(BridgeHostTest, NonAsciiLogLinesReachThePageInUtf8) {
  const std::string text = "caf\xC3\xA9 \xE2\x98\x83 \xF0\x9F\x98\x80";
  HostRun run = RunHost(Scenario(
      {RecordingBrowser(), Eval(1, "main",
                                "ORV_native.bounce(" + ToJson(text) +
                                    ");"
                                    " received = []; ORV_native.emit({event: 'DoSendLogs'});" +
                                    std::string(kDeliveredLines))}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 1u);
  // A plain ASCII line from the same call, which separates a failed delivery from a failed
  // conversion.
  EXPECT_TRUE(HasLine(values[0], "info", "In trigger aka emit(bounce)"));
  EXPECT_TRUE(HasLine(values[0], "info", "sendEvent('bounce','" + text + "');")) << values[0];
}

// Covers what quit sends for a number, nothing, a string and an array that contains itself.
// Converting the last must stop at the inner reference, or it would recurse until the stack ran
// out.
TEST(BridgeHostTest, QuitForwardsItsArgumentAndSelfContainingArraysEnd) {
  HostOptions options;
  options.args = {"--answer-config", "{}"};  // its log line names the renderer's pid
  HostRun run = RunHost(
      Scenario({RecordingBrowser(),
                Eval(1, "main", "ORV_native.quit(3); ORV_native.quit(); ORV_native.quit('bye')"),
                Eval(1, "main",
                     "var loop = [1]; loop.push(loop); ORV_native.quit(loop);"
                     " ORV_native.emit({event: 'Loop', payload: loop})"),
                Eval(1, "main",
                     "received = []; ORV_native.emit({event: 'DoSendLogs'});"
                     " received.map(function(r) { return r[2]; })")}),
      options);
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  std::string pid;
  // Takes the digits between the label and the next comma, so "pid=123," gives "123". The quit
  // lines are then compared with this process id, which the test cannot know beforehand.
  for (const Json::Value& line : run.With("log")) {
    const std::string text = line["log"].asString();
    const std::string label = "Read ORV configuration, pid=";
    const size_t at = text.find(label);
    if (at == std::string::npos) continue;
    const size_t start = at + label.size();
    pid = text.substr(start, text.find(',', start) - start);
  }
  // An empty id would weaken the pattern below, so the test stops here if the label was not found.
  ASSERT_FALSE(pid.empty());

  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 3u);
  // Three calls come from the first eval and one from the second. The page maps `received`
  // unfiltered, so the count also shows that quit raises no page event.
  ASSERT_EQ(values[2].size(), 4u);  // one INFO line per quit, pid in decimal
  for (const Json::Value& line : values[2]) {
    EXPECT_THAT(line.asString(), ::testing::ContainsRegex(
                                     " INFO  com\\.orv\\.sb\\.TriggerHandler - handling command "
                                     "to quit message loop per orders in process " +
                                     pid + ", thread=[0-9a-f]+$"));
  }
  // A call without an argument still sends one, null. In the self-containing array the 1 is kept
  // and the reference to itself becomes null.
  const std::vector<Json::Value> expected_quits = {
      ParseJson("[3]"), ParseJson("[null]"), ParseJson(R"(["bye"])"), ParseJson("[[1, null]]")};
  EXPECT_EQ(ArgsOf(run, "quit"), expected_quits);
  const std::vector<Json::Value> expected_events = {ParseJson(R"(["Loop", [1, null]])"),
                                                    ParseJson(R"(["DoSendLogs", null])")};
  EXPECT_EQ(ArgsOf(run, "event"), expected_events);
}

TEST(BridgeHostTest, ArraysTooLongOrTooBranchedAreRefusedAndTheRendererLives) {
  HostOptions options;
  // The shared tree is converted up to the bound of 10^6 elements: seconds
  // under the sanitizers, more than the host's default under load.
  options.args = {"--timeout", "300"};
  // `big` has length 2147483647, the largest int, and `huge` has 4294967295, the longest a script
  // array can be, though each stores one element. `shared` is small in memory too, but its 24
  // doublings give 2^24 paths to the same leaf, so walking it as a tree means over 16 million
  // visits.
  HostRun run = RunHost(
      Scenario({RecordingBrowser(),
                Eval(1, "main",
                     "var big = []; big[2147483646] = 1; var huge = []; huge[4294967294] = 1;"
                     " var shared = [1]; for (var i = 0; i < 24; i++) shared = [shared, shared];"
                     " 'made'"),
                Eval(1, "main",
                     "ORV_native.emit({event: 'Big', payload: big}); ORV_native.quit(big);"
                     " ORV_native.emit({event: 'Huge', payload: huge});"
                     " ORV_native.emit({event: 'Shared', payload: shared});"
                     " 'answered'"),
                Eval(1, "main",
                     "received = []; ORV_native.emit({event: 'Inner', payload: [1, big]});" +
                         std::string(kErrorLines)),
                // A list as long as an int counts gets no test appended, without
                // overflow, and goes back to the page as it came.
                Eval(1, "main",
                     "var parse = JSON.parse, stringify = JSON.stringify;"
                     " JSON.parse = function() { return big; };"
                     " JSON.stringify = function(list) { return String(list.length); };"
                     " received = []; ORV_native.addReadinessTests('[]');"
                     " JSON.parse = parse; JSON.stringify = stringify;"
                     " [received, big.length, big[2147483646]]")}),
      options);
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[1], "answered");
  // Each call's first refusal says why; at the top the bridge's own line
  // follows.
  const std::string big_line =
      "Array too large to convert: length 2147483647, bound 1000000 elements"
      " per conversion (1000000 of them left)";
  std::vector<std::string> errors;
  for (const Json::Value& line : values[2]) errors.push_back(line.asString());
  // Big, quit and Huge give two lines each, as the argument itself is refused. Shared and Inner
  // give one each, because the refusal happens inside an array that is otherwise converted.
  ASSERT_EQ(errors.size(), 8u) << values[2];
  EXPECT_EQ(errors[0], big_line);
  EXPECT_THAT(errors[1], ::testing::MatchesRegex("failed to xfer argument 1 = 0x[0-9a-f]+"));
  EXPECT_EQ(errors[2], big_line);
  // quit passes its value as argument 0, while emit has the event name there and the payload at 1.
  EXPECT_THAT(errors[3], ::testing::StartsWith("failed to xfer argument 0"));
  // A length that does not fit an int is reported as "over" the largest one instead of wrapping to
  // a negative number.
  EXPECT_EQ(errors[4],
            "Array too large to convert: length over 2147483647, bound 1000000 elements"
            " per conversion (1000000 of them left)");
  EXPECT_THAT(errors[5], ::testing::StartsWith("failed to xfer argument 1"));
  // Here the array refused is the innermost `[1]`, whose length is harmless: the budget was
  // already spent on the branches before it. Many more branches are refused later, but the first
  // one alone is logged.
  EXPECT_EQ(errors[6],
            "Array too large to convert: length 1, bound 1000000 elements"
            " per conversion (0 of them left)");
  // The outer array `[1, big]` has spent two elements by the time `big` is looked at, which leaves
  // 1000000 - 2 = 999998.
  EXPECT_EQ(errors[7],
            "Array too large to convert: length 2147483647, bound 1000000 elements"
            " per conversion (999998 of them left)");
  // The replaced JSON.parse supplies `big` as the list and the replaced stringify reports its
  // length. An appended test would have made that length 2147483648; it is unchanged, as are the
  // array and its last element.
  EXPECT_EQ(values[3], ParseJson(R"([[["addReadinessTests", "2147483647"]], 2147483647, 1])"));

  const std::vector<Json::Value> events = ArgsOf(run, "event");
  // Four come from the calls under test and the fifth is the DoSendLogs inside kErrorLines. A
  // refused payload does not stop its event: the name is sent with null.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0], ParseJson(R"(["Big", null])"));
  EXPECT_EQ(events[1], ParseJson(R"(["Huge", null])"));
  EXPECT_EQ(events[3], ParseJson(R"(["Inner", [1, null]])"));
  EXPECT_EQ(ArgsOf(run, "quit"), std::vector<Json::Value>{ParseJson("[null]")});
  // The shared tree is converted until the element budget is spent; the
  // branches past it stay null.
  EXPECT_EQ(events[2][0], "Shared");
  EXPECT_TRUE(events[2][1].isArray());
}

// One string of 1 Mi characters, 400 times in one call: the renderer would
// copy it for every element. Past the byte bound the argument is refused
// whole, and the renderer goes on answering.
TEST(BridgeHostTest, ACallPastTheByteBoundIsRefusedAndTheRendererLives) {
  // A character takes two bytes here, so one copy of the string is 2 MiB and the whole array would
  // need 800 MiB. The array itself has just 400 elements, so the element bound does not help.
  HostRun run = RunHost(
      Scenario({RecordingBrowser(),
                Eval(1, "main",
                     "var s = 'x'.repeat(1 << 20), a = []; for (i = 0; i < 400; i++) a.push(s);"
                     " ORV_native.emit({event: 'y', payload: a}); 'answered'"),
                Eval(1, "main",
                     "received = []; ORV_native.emit({event: 'After', payload: 'small'});" +
                         std::string(kErrorLines))}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0], "answered");
  ASSERT_EQ(values[1].size(), 2u) << values[1];
  // The event name's 2 bytes (UTF-16) and 32 copies of 2 MiB pass the
  // bound by 2 bytes.
  EXPECT_EQ(values[1][0].asString(),
            "Strings too large to convert: 67108866 bytes and more, bound 67108864 bytes"
            " per conversion");
  EXPECT_THAT(values[1][1].asString(),
              ::testing::MatchesRegex("failed to xfer argument 1 = 0x[0-9a-f]+"));
  const std::vector<Json::Value> events = ArgsOf(run, "event");
  // The refused event, the small one and the DoSendLogs of kErrorLines. The small payload arrives
  // whole, so the bytes counted for the first call were given back when it ended.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0], ParseJson(R"(["y", null])"));
  EXPECT_EQ(events[1], ParseJson(R"(["After", "small"])"));
}

// Converting an array runs the page's getters, and a getter can call the
// bridge again while the outer call holds what it copied: twelve calls
// nested so, each of 10 MiB (5 copies of one string of 1 Mi characters),
// share one byte bound. The seventh passes it; it and every call still
// converting around it are refused, and the renderer goes on answering.
TEST(BridgeHostTest, CallsNestedThroughGettersShareOneByteBound) {
  // The getter sits at index 5, behind the five strings, so a nested call starts when the outer
  // one already holds its 10 MiB. `level < 11` would allow L0 to L11, but L6 is refused at its
  // third string and its getter does not run, so L7 is not made.
  HostRun run = RunHost(
      Scenario({RecordingBrowser(),
                Eval(1, "main",
                     "var s = 'x'.repeat(1 << 20);"
                     " function nest(level) {"
                     "   var a = [s, s, s, s, s];"
                     "   Object.defineProperty(a, 5, {enumerable: true, get: function() {"
                     "     if (level < 11) ORV_native.emit({event: 'L' + (level + 1),"
                     "                                      payload: nest(level + 1)});"
                     "     return level; }});"
                     "   return a;"
                     " }"
                     " ORV_native.emit({event: 'L0', payload: nest(0)}); 'answered'"),
                Eval(1, "main",
                     "received = []; ORV_native.emit({event: 'After', payload: ['small']});" +
                         std::string(kErrorLines))}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0], "answered");
  // Six calls of 10 MiB and 4 bytes of name each, the seventh's name and two
  // of its copies.
  ASSERT_EQ(values[1].size(), 8u) << values[1];
  // Six calls of 10485760 + 4 bytes give 62914584, and the seventh adds 4 for its name and 2 *
  // 2097152 for its copies: 67108892.
  EXPECT_EQ(values[1][0].asString(),
            "Strings too large to convert: 67108892 bytes and more, bound 67108864 bytes"
            " per conversion");
  // Seven lines follow, one for each of L0 to L6. Spending the shared bound fails the outer calls
  // too, although their own strings had fitted.
  for (Json::ArrayIndex i = 1; i < values[1].size(); ++i) {
    EXPECT_THAT(values[1][i].asString(),
                ::testing::MatchesRegex("failed to xfer argument 1 = 0x[0-9a-f]+"));
  }
  const std::vector<Json::Value> events = ArgsOf(run, "event");
  // Seven nested events, then After and the DoSendLogs of kErrorLines.
  ASSERT_EQ(events.size(), 9u);
  for (int level = 0; level <= 6; ++level) {
    // An inner call ends before the one whose getter made it, so L6 comes first, at index 0, and
    // L0 last, at index 6.
    EXPECT_EQ(events[6 - level], ParseJson("[\"L" + std::to_string(level) + "\", null]"));
  }
  EXPECT_EQ(events[7], ParseJson(R"(["After", ["small"]])"));
}

// DoSendLogs reads App.attributes after the call's arguments are copied and
// before they are sent; a getter there can call the bridge again. Twelve
// such calls of 10 MiB each share one byte bound: the first six are sent
// whole, the seventh passes the bound, and every string after it is refused:
// the eighth call's name too, so that it is not read as DoSendLogs and the
// nesting ends there.
TEST(BridgeHostTest, CallsMadeWhileSendingLogsShareTheCallsByteBound) {
  // `depth` would let the getter make eleven nested calls. The seventh call is still read as
  // DoSendLogs, since its name was copied before its payload crossed the bound, so it makes an
  // eighth. App is replaced afterwards so that kErrorLines can deliver without nesting again.
  HostRun run = RunHost(Scenario(
      {RecordingBrowser(),
       Eval(1, "main",
            "var s = 'x'.repeat(1 << 20), depth = 0;"
            " App = {get attributes() {"
            "   if (depth < 11) {"
            "     depth++; ORV_native.emit({event: 'DoSendLogs', payload: [s, s, s, s, s]});"
            "   }"
            "   return {}; }};"
            " received = []; ORV_native.emit({event: 'DoSendLogs', payload: [s, s, s, s, s]});"
            " App = {attributes: {}};" +
                std::string(kErrorLines))}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 1u);
  // Six calls of 10 MiB and 20 bytes of name each, the seventh's name and two
  // of its copies; the seventh's payload is refused, and the eighth's.
  ASSERT_EQ(values[0].size(), 3u) << values[0];
  // Six calls of 10485760 + 20 bytes give 62914680, and the seventh adds 20 for its name and 2 *
  // 2097152 for its copies: 67109004.
  EXPECT_EQ(values[0][0].asString(),
            "Strings too large to convert: 67109004 bytes and more, bound 67108864 bytes"
            " per conversion");
  for (Json::ArrayIndex i = 1; i < values[0].size(); ++i) {
    EXPECT_THAT(values[0][i].asString(),
                ::testing::MatchesRegex("failed to xfer argument 1 = 0x[0-9a-f]+"));
  }
  // Sent innermost first; a later call has the whole bound again.
  const std::vector<Json::Value> events = ArgsOf(run, "event");
  ASSERT_EQ(events.size(), 9u);
  // The eighth call lost its name as well as its payload, and it is sent all the same.
  EXPECT_EQ(events[0], ParseJson("[null, null]"));
  EXPECT_EQ(events[1], ParseJson(R"(["DoSendLogs", null])"));
  // The six outer calls had finished copying before the bound was crossed, so unlike in the getter
  // test their payloads stay whole. The last string is compared in full to show that it was not
  // cut short.
  for (int i = 2; i < 8; ++i) {
    EXPECT_EQ(events[i][0], "DoSendLogs");
    ASSERT_EQ(events[i][1].size(), 5u);
    EXPECT_EQ(events[i][1][4].asString(), std::string(1 << 20, 'x'));
  }
  EXPECT_EQ(events[8], ParseJson(R"(["DoSendLogs", null])"));
}

// Runs the bridge in a context that belongs to no browser, where there is nobody to send to. The
// second detached step sees what the first declared, so both use the same context.
TEST(BridgeHostTest, CallsWithoutBrowserDoNothing) {
  const std::string page =
      "var emitted = []; var ORV = {eventBridge: {receiver: {"
      " emit: function(e) { emitted.push(e); }}}};";
  HostRun run = RunHost(Scenario(
      {Detached(page),
       Detached(
           "[ORV_native.emit({event: 'UpdateConfig', payload: '{\"deviceId\": \"detached\"}'}),"
           " ORV_native.quit(1),"
           " ORV_native.parseSecurityDetails('{\"schoolName\": \"detached\"}'),"
           " ORV_native.emit({event: 'Other', payload: 'p'}), emitted]"),
       RecordingBrowser(),
       Eval(1, "main", "var d = ORV_native.getPlatformInfo(); [d.deviceId, d.schoolName]")}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 3u);
  // Calls that would only forward return undefined, which shows as null inside the array.
  // parseSecurityDetails still returns true and notifies the page, and SecurityDetailsUIT is the
  // sole page event.
  EXPECT_EQ(values[1], ParseJson(R"([null, null, true, null, ["SecurityDetailsUIT"]])"));
  // The browser made afterwards has neither value, so the texts given in the detached context did
  // not reach the settings.
  EXPECT_EQ(values[2], ParseJson(R"(["", ""])"));
  // Checks the three kinds of message these calls send when a browser is there.
  EXPECT_TRUE(run.With("msg", "event").empty());
  EXPECT_TRUE(run.With("msg", "quit").empty());
  EXPECT_TRUE(run.With("msg", "securityUpdate").empty());
}

}  // namespace
}  // namespace orv_test
