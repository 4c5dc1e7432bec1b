// TriggerHandler in the test process, bound into a real V8 context as plain
// functions; a fake browser records what it sends and runs. What the page
// sees end to end is tested through the helper under the host
// (tests/e2e/bridge_test.cc); here are the paths a page cannot reach and the log
// lines that never leave the process (DEBUG).
#include "shared/trigger_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "include/cef_process_message.h"
#include "shared/orv_configuration.h"
#include "shared/orv_helpers.h"
#include "tests/shared/v8_test_context.h"
#include "tests/support/capturing_appender.h"
#include "tests/support/fake_browser.h"

namespace {

using orv_test::CapturingAppender;

// The last name is one the handler does not know. Binding it too lets the call reach Execute, so
// the test sees the handler's own refusal and not a script error about an undefined name.
const char* const kNativeNames[] = {"onEvent",
                                    "quit",
                                    "castle",
                                    "getPlatformInfo",
                                    "addReadinessTests",
                                    "getSavedReadiness",
                                    "parseSecurityDetails",
                                    "quitting",
                                    "noSuchFunction"};

// Gives each test its own handler and log capture. The logger is a static member of
// TriggerHandler, so the capture also receives lines from other handlers made during the test.
class TriggerHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handler_ = new TriggerHandler();
    log_ = std::make_shared<CapturingAppender>();
    TriggerHandler::logger->addAppender(log_);
  }
  // Without this the shared logger would keep feeding the captures of finished tests.
  void TearDown() override { TriggerHandler::logger->removeAppender(log_); }

  // Makes every native function of the handler a global function of |v8|.
  void BindNatives(orv_test::V8TestContext& v8) {
    for (const char* name : kNativeNames) {
      // One handler object serves all the functions; CEF passes the called function's name to
      // Execute, and that name selects the action.
      v8.context()->GetGlobal()->SetValue(name, CefV8Value::CreateFunction(name, handler_.get()),
                                          V8_PROPERTY_ATTRIBUTE_NONE);
    }
  }

  // The message of what |call| throws, or "returned <JSON of the result>".
  std::string Outcome(orv_test::V8TestContext& v8, const std::string& call) {
    // JSON.stringify gives undefined for undefined, so a call without a result reads "returned
    // undefined" and cannot be mistaken for a thrown message.
    CefRefPtr<CefV8Value> result = v8.Eval("(function() { try { var r = " + call +
                                           "; return 'returned ' + JSON.stringify(r); }"
                                           " catch (e) { return e.message; } })()");
    return result ? result->GetStringValue().ToString() : "<none>";
  }

  CefRefPtr<TriggerHandler> handler_;
  std::shared_ptr<CapturingAppender> log_;
};

TEST_F(TriggerHandlerTest, BadArgumentsThrowInvalidMethodArguments) {
  orv_test::V8TestContext v8;  // no browser: checks come first
  BindNatives(v8);
  const char kInvalid[] = "Invalid method arguments";
  // onEvent takes one or two arguments, the first of which must be a string, while the second may
  // be an object. getPlatformInfo wants exactly one object, and an array counts as one.
  // addReadinessTests wants a real array, so an object with a length is refused. quit, castle and
  // quitting accept these odd arguments.
  const struct {
    const char* call;
    const char* outcome;
  } cases[] = {
      {"onEvent()", kInvalid},
      {"onEvent('a', 'b', 'c')", kInvalid},
      {"onEvent(1, 'b')", kInvalid},
      {"onEvent(null)", kInvalid},
      {"getPlatformInfo()", kInvalid},
      {"getPlatformInfo({}, {})", kInvalid},
      {"getPlatformInfo('s')", kInvalid},
      {"addReadinessTests()", kInvalid},
      {"addReadinessTests({length: 0})", kInvalid},
      {"addReadinessTests([], [])", kInvalid},
      {"parseSecurityDetails()", kInvalid},
      {"parseSecurityDetails({})", kInvalid},
      {"parseSecurityDetails('{}', '{}')", kInvalid},
      {"noSuchFunction('x')", kInvalid},
      // Accepted, but there is no browser: undefined, nothing thrown.
      {"onEvent('x')", "returned undefined"},
      {"onEvent('x', {})", "returned undefined"},
      {"quit(1, 2, 3)", "returned undefined"},
      {"parseSecurityDetails('{}')", "returned undefined"},
      {"castle({})", "returned undefined"},
      {"quitting(1)", "returned undefined"},
      {"getPlatformInfo([])", "returned undefined"},
  };
  for (const auto& c : cases) EXPECT_EQ(Outcome(v8, c.call), c.outcome) << c.call;
}

TEST_F(TriggerHandlerTest, RefusedOnEventLogsEachArgumentMasked) {
  orv_test::V8TestContext v8;
  CefRefPtr<CefV8Value> stale;
  {
    // The inner context ends with this block, so the value taken from it is no longer valid when
    // it is passed on below.
    orv_test::V8TestContext gone;
    stale = gone.Eval("({})");
  }
  CefV8ValueList arguments = {v8.Eval("7"), v8.Eval("'{\"secret\": \"s3\", \"a\": 1}'"), stale};
  CefRefPtr<CefV8Value> retval;
  CefString exception;
  // Called directly, since no script in the live context could pass the stale value. Execute
  // returns true even for a refused call; the refusal shows in the exception text.
  EXPECT_TRUE(handler_->Execute("onEvent", nullptr, arguments, retval, exception));
  EXPECT_EQ(exception.ToString(), "Invalid method arguments");
  // The third argument makes the call invalid, and then each argument is described. The number
  // shows as a question mark, the string keeps its spacing with just the secret's value masked,
  // and the stale value is reported without being read.
  const std::vector<std::string> expected = {
      "DEBUG into execute of onEvent with arguments size 3",
      "ERROR Cannot understand this onEvent call with 3 arguments",
      "ERROR arg[0]?",
      "ERROR arg[1]{\"secret\": \"***\", \"a\": 1}",
      "ERROR arg[2] invalid ",
  };
  EXPECT_EQ(log_->lines, expected);
}

TEST_F(TriggerHandlerTest, UpdateConfigIsLoggedMaskedAppliedAndForwarded) {
  CefRefPtr<orv_test::FakeBrowser> browser = new orv_test::FakeBrowser();
  orv_test::V8TestContext v8(browser.get(), browser->main_frame().get());
  BindNatives(v8);
  // Holds one masked key at the top level and one nested under "config", so masking has to reach
  // both. It contains no single quote or backslash and can therefore stand in a single-quoted
  // script string as it is.
  const std::string text =
      "{\"secret\":\"s3\",\"deviceId\":\"dev-7\",\"config\":{\"groupKey\":\"g5\"}}";
  EXPECT_EQ(Outcome(v8, "onEvent('UpdateConfig', '" + text + "')"), "returned undefined");

  EXPECT_EQ(ORVConfiguration::get()->GetConfig("deviceId"), "dev-7");
  ASSERT_EQ(browser->sent.size(), 1u);
  EXPECT_EQ(browser->sent[0].message->GetName().ToString(), "event");
  CefRefPtr<CefListValue> args = browser->sent[0].message->GetArgumentList();
  ASSERT_EQ(args->GetSize(), 2u);
  EXPECT_EQ(args->GetString(0).ToString(), "UpdateConfig");
  // The forwarded message carries the text unmasked, exactly as the page gave it; the mask applies
  // to the log alone.
  EXPECT_EQ(args->GetString(1).ToString(), text);

  EXPECT_NE(std::find(log_->lines.begin(), log_->lines.end(),
                      "DEBUG Updating JSON Config from bridge with: "
                      "{\"secret\":\"***\",\"deviceId\":\"dev-7\","
                      "\"config\":{\"groupKey\":\"***\"}}"),
            log_->lines.end());
  // The check above finds one properly masked line; this loop makes sure that no other captured
  // line carries either value.
  for (const std::string& line : log_->lines) {
    EXPECT_EQ(line.find("s3"), std::string::npos) << line;
    EXPECT_EQ(line.find("g5"), std::string::npos) << line;
  }
}

TEST_F(TriggerHandlerTest, PageEventScriptsEscapeBothTexts) {
  CefRefPtr<orv_test::FakeBrowser> browser = new orv_test::FakeBrowser();
  orv_test::V8TestContext v8(browser.get(), browser->main_frame().get());
  BindNatives(v8);
  Outcome(v8, "castle('it\\'s \"q\" \\\\ a\\r\\nb\\t')");
  // A number and an empty string both lead to a script without a second argument.
  Outcome(v8, "castle(5)");
  Outcome(v8, "castle('')");
  Outcome(v8, "quitting('ignored')");
  // Called directly because the page functions fix the event name themselves. The quote in the
  // name must be escaped like one in the text, or it would end the script's string early.
  EXPECT_TRUE(handler_->trigger("we'ird", "p"));
  const std::vector<std::string> expected = {
      "ORV_native.sendEvent('bounce','it\\x27s \\x22q\\x22 \\x5c a\\x0d\\x0ab\\x09');",
      "ORV_native.sendEvent('bounce');",
      "ORV_native.sendEvent('bounce');",
      "ORV_native.sendEvent('quitting');",
      "ORV_native.sendEvent('we\\x27ird','p');",
  };
  EXPECT_EQ(browser->main_frame()->scripts, expected);
}

TEST_F(TriggerHandlerTest, TriggerWithoutBrowserRunsNothing) {
  orv_test::V8TestContext v8;
  // The script text is built and logged before the browser is looked up, so both INFO lines appear
  // although nothing runs. The missing browser prints as 0, no frame line follows, and the result
  // is false.
  EXPECT_FALSE(handler_->trigger("bounce", "x"));
  const std::vector<std::string> expected = {
      "INFO In trigger aka emit(bounce)",
      "INFO About to execute ORV_native.sendEvent('bounce','x');",
      "DEBUG browser is 0",
  };
  EXPECT_EQ(log_->lines, expected);
}

TEST_F(TriggerHandlerTest, SetupRegistersThePageScriptOnce) {
  // Registration is process-wide, so the outcome depends on order: the first setup succeeds
  // silently and the second handler's attempt logs the warning. The expected lines assume that
  // nothing in the process registered the name before.
  handler_->setup();
  CefRefPtr<TriggerHandler> second = new TriggerHandler();
  second->setup();  // the name is taken: refused
  const std::vector<std::string> expected = {
      "DEBUG Entering TriggerHandler::setup",
      "DEBUG Entering TriggerHandler::setup",
      "WARN failed to register ORV_nativeClient",
  };
  EXPECT_EQ(log_->lines, expected);
  orv_test::V8TestContext v8;  // made after the registration: has the script
  EXPECT_EQ(v8.EvalJson("[typeof ORV_native.emit, typeof ORV_native.initialize]"),
            "[\"function\",\"function\"]");
}

// The log lines of each accepted call, in order, with "SENT name(args)" where
// the message left: the message is built and counted before the local step,
// and sent after it. Addresses show as @.
TEST_F(TriggerHandlerTest, AcceptedCallsLogBuildActAndSendInOrder) {
  CefRefPtr<orv_test::FakeBrowser> browser = new orv_test::FakeBrowser();
  orv_test::V8TestContext v8(browser.get(), browser->main_frame().get());
  BindNatives(v8);
  // Puts a line into the same list as the log lines at the moment of sending, which fixes the
  // send's place among them. The fake browser must have recorded the message before it calls this,
  // as the line is taken from the last one sent.
  browser->on_send = [&] { log_->lines.push_back("SENT " + browser->SentTexts().back()); };
  char thread[16];
  // The log lines show the thread id in hexadecimal and the process id in decimal, so the expected
  // text is built the same way.
  std::snprintf(thread, sizeof(thread), "%x", ORVHelpers::getThreadId());
  const std::string who = std::to_string(ORVHelpers::getPid()) + ", thread=" + thread;
  const std::string quitting =
      "INFO handling command to quit message loop per orders in process " + who;
  // An argument that cannot be carried over still keeps its place: quit('a', function() {}, 'b')
  // sends a, an empty text and b. The long texts have 33554433 characters, one more than 1 << 25.
  // Such a text is sent as empty and, unlike the number 5, causes no "Updating" line; castle then
  // runs its script without a second argument.
  const struct {
    const char* call;
    std::vector<std::string> lines;
  } cases[] = {
      {"onEvent('Plain', 'p')",
       {"DEBUG into execute of onEvent with arguments size 2",
        "DEBUG Sending event with 2 arguments", "SENT event(Plain|p)"}},
      {"onEvent('UpdateConfig')",  // nothing to apply, nothing logged for it
       {"DEBUG into execute of onEvent with arguments size 1",
        "DEBUG Sending event with 1 arguments", "SENT event(UpdateConfig)"}},
      {"onEvent('UpdateConfig', '{\"deviceId\": \"d\"}')",
       {"DEBUG into execute of onEvent with arguments size 2",
        "DEBUG Sending event with 2 arguments",
        "DEBUG Updating JSON Config from bridge with: {\"deviceId\": \"d\"}",
        "SENT event(UpdateConfig|{\"deviceId\": \"d\"})"}},
      {"onEvent('UpdateConfig', 5)",  // not a string: the empty text
       {"DEBUG into execute of onEvent with arguments size 2",
        "DEBUG Sending event with 2 arguments",
        "DEBUG Updating JSON Config from bridge with: ", "SENT event(UpdateConfig|)"}},
      {"onEvent('UpdateConfig', 'a'.repeat((1 << 25) + 1))",  // past the byte bound: not read
       {"DEBUG into execute of onEvent with arguments size 2",
        "DEBUG Sending event with 2 arguments", "SENT event(UpdateConfig|)"}},
      {"castle('a'.repeat((1 << 25) + 1))",
       {"DEBUG into execute of castle with arguments size 1", "INFO In trigger aka emit(bounce)",
        "INFO About to execute ORV_native.sendEvent('bounce');", "DEBUG browser is @",
        "DEBUG frame is @"}},
      {"onEvent('x', {})",
       {"DEBUG into execute of onEvent with arguments size 2",
        "ERROR failed to xfer argument 1 = @", "DEBUG Sending event with 2 arguments",
        "SENT event(x|)"}},
      {"quit()",
       {"DEBUG into execute of quit with arguments size 0", quitting,
        "DEBUG Sending quit event, arglist size=0", "SENT quit()"}},
      {"quit('a', function() {}, 'b')",
       {"DEBUG into execute of quit with arguments size 3", quitting,
        "ERROR failed to xfer argument 1 = @", "DEBUG Sending quit event, arglist size=3",
        "SENT quit(a||b)"}},
      {"parseSecurityDetails('{\"deviceId\": \"s\"}')",
       {"DEBUG into execute of parseSecurityDetails with arguments size 1",
        "INFO Parsing security details from web application.",
        "SENT securityUpdate({\"deviceId\": \"s\"})"}},
      {"getPlatformInfo({})",
       {"DEBUG into execute of getPlatformInfo with arguments size 1",
        "DEBUG Filling in platform info, pid=" + who}},
      {"castle('x', 'y')",
       {"DEBUG into execute of castle with arguments size 2", "INFO In trigger aka emit(bounce)",
        "INFO About to execute ORV_native.sendEvent('bounce','x');", "DEBUG browser is @",
        "DEBUG frame is @"}},
  };
  // Pointer values differ from run to run, so they are replaced before the comparison.
  const std::regex address("0x[0-9a-f]+");
  for (const auto& c : cases) {
    // The rows share one handler and one log, so each starts from an empty list and sees just its
    // own lines. The store is not cleared between rows.
    log_->lines.clear();
    EXPECT_EQ(Outcome(v8, c.call), "returned undefined") << c.call;
    std::vector<std::string> lines;
    for (const std::string& line : log_->lines)
      lines.push_back(std::regex_replace(line, address, "@"));
    EXPECT_EQ(lines, c.lines) << c.call;
  }
  // The UpdateConfig row had stored "d"; the later parseSecurityDetails row replaced it. This
  // shows that parseSecurityDetails applies the text locally as well as sending it.
  EXPECT_EQ(ORVConfiguration::get()->GetConfig("deviceId"), "s");
}

TEST_F(TriggerHandlerTest, PlatformInfoFillsThePageObjectInPlace) {
  orv_test::V8TestContext v8;
  BindNatives(v8);
  // Assigning to an undeclared name makes info a global, so the object can still be inspected
  // after the wrapping function has returned. The old RAM text must be overwritten and keep must
  // survive.
  EXPECT_EQ(Outcome(v8, "getPlatformInfo(info = {keep: 1, RAM: 'old'})"), "returned undefined");
  EXPECT_EQ(v8.EvalJson("Object.keys(info).length"), "34");  // 33 + keep
  // The values must arrive with their script types, RAM as a number and autoUpdate as a boolean,
  // not as text.
  EXPECT_EQ(v8.EvalJson("[info.keep, typeof info.RAM, info.sb_os, "
                        "info.autoUpdate, info.clientLibCommitHash]"),
            "[1,\"number\",\"SecureClientVersion.Mac\",false,\"\"]");
}

}  // namespace
