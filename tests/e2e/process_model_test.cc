// The CEF layer's renderer process model, through the host and a renderer
// program that logs every render-process callback it gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/host_runner.h"

namespace {

using orv_test::HostOptions;
using orv_test::HostRun;
using orv_test::ParseJson;
using orv_test::RunHost;

// Runs the scenario with the recording renderer in place of the helper: the --helper pair goes in
// first and the caller's args follow it, so a test can add host options such as --extra-info
// without repeating the renderer's path.
HostRun RunRecording(const std::string& scenario, std::vector<std::string> args = {}) {
  HostOptions options;
  options.args = {"--helper", ORV_RECORDING_RENDERER};
  options.args.insert(options.args.end(), args.begin(), args.end());
  return RunHost(scenario, options);
}

// The renderer's CEF log, message by message.
std::vector<std::string> Callbacks(const HostRun& run) {
  // The log lines keep the order in which the host printed them, so comparing this list checks the
  // order of the callbacks as well as their text.
  std::vector<std::string> messages;
  for (const Json::Value& line : run.With("log")) {
    // Not fatal: a line of another severity fails the test but is still collected, so it also
    // shows up in the caller's comparison.
    EXPECT_EQ(line["severity"], "INFO");
    messages.push_back(line["log"].asString());
  }
  return messages;
}

// Compares the whole callback log, so an extra, missing or reordered callback fails the test. The
// count extra_info=2 comes from the two-element list given with --extra-info. Commands that name
// no frame act on main. Loading main again leaves kid's context alone: its release appears only at
// the close, ahead of main's.
TEST(ProcessModel, CallbacksArriveAsCefMakesThem) {
  HostRun run = RunRecording(R"(
{"do":"browser","id":1}
{"do":"load","browser":1,"url":"http://a/","script":"var page = 1;"}
{"do":"load","browser":1,"frame":"kid","url":"http://b/","script":"var page = 2;"}
{"do":"load","browser":1,"url":"http://a/","script":"var page = 3;"}
{"do":"load","browser":1,"url":"http://c/"}
{"do":"focus","browser":1,"frame":"kid","node":"editable"}
{"do":"focus","browser":1,"node":"none"}
{"do":"close","browser":1}
)",
                             {"--extra-info", R"([1,"two"])"});
  EXPECT_EQ(run.status, 0) << run.errors;
  // Every context already holds the extension registered at WebKit's start,
  // and none has run its page script yet.
  EXPECT_EQ(Callbacks(run),
            (std::vector<std::string>{
                "OnRenderThreadCreated extra_info=2",
                "OnWebKitInitialized",
                "OnBrowserCreated 1",
                "OnBeforeNavigation 1 main http://a/ type=5 redirect=0",
                "OnContextCreated 1 main http://a/ current=1 same_browser=1 seen=string/undefined",
                "OnBeforeNavigation 1 kid http://b/ type=5 redirect=0",
                "OnContextCreated 1 kid http://b/ current=1 same_browser=1 seen=string/undefined",
                // Loading the same URL again is a reload: the old context goes first.
                "OnBeforeNavigation 1 main http://a/ type=3 redirect=0",
                "OnContextReleased 1 main http://a/ valid=1",
                "OnContextCreated 1 main http://a/ current=1 same_browser=1 seen=string/undefined",
                // So does navigating elsewhere.
                "OnBeforeNavigation 1 main http://c/ type=5 redirect=0",
                "OnContextReleased 1 main http://a/ valid=1",
                "OnContextCreated 1 main http://c/ current=1 same_browser=1 seen=string/undefined",
                "OnFocusedNodeChanged 1 kid editable focused=1",
                "OnFocusedNodeChanged 1 main none focused=1",
                // Closing releases every frame's context before the browser goes.
                "OnContextReleased 1 kid http://b/ valid=1",
                "OnContextReleased 1 main http://c/ valid=1",
                "OnBrowserDestroyed 1",
            }));
  // The exit line has to be the very last one, after the callbacks of the close.
  EXPECT_EQ(run.lines.back(), ParseJson(R"({"exit":0})"));
}

TEST(ProcessModel, CancelledNavigationKeepsTheOldDocument) {
  HostRun run = RunRecording(R"(
{"do":"browser","id":1}
{"do":"load","browser":1,"url":"http://a/","script":"var page = 'first';"}
{"do":"load","browser":1,"url":"http://cancel/","script":"var page = 'second';"}
{"do":"eval","browser":1,"code":"page"}
)");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.With("eval")[0], ParseJson(R"({"eval":"first"})"));
  EXPECT_EQ(run.With("log",
                     "OnContextCreated 1 main http://a/ current=1 same_browser=1 "
                     "seen=string/undefined")
                .size(),
            1u);
}

// The \n in the raw string reaches the JSON parser as an escape, so the page script has two lines
// and the throw stands on the second: hence line=2 in the handler's log. The declaration on the
// first line has already run by then, so a + 1 gives 2.
TEST(ProcessModel, UncaughtPageErrorsReachTheConsoleAndTheHandler) {
  HostRun run = RunRecording(R"(
{"do":"browser","id":1}
{"do":"load","browser":1,"url":"http://a/","script":"var a = 1;\nthrow new Error('page broke');"}
{"do":"eval","browser":1,"code":"a + 1"}
)");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.With("console"),
            std::vector<Json::Value>{ParseJson(R"({"console":"Uncaught Error: page broke"})")});
  EXPECT_EQ(run.With("log", "OnUncaughtException 1 main Uncaught Error: page broke line=2").size(),
            1u);
  // The script ran up to the throw, and the page lives on.
  EXPECT_EQ(run.With("eval")[0], ParseJson(R"({"eval":2})"));
}

// The echoed message carries two lists: the arguments as received, then their types in the same
// nesting. -2147483648 still fits a 32-bit int, while 2147483648 is one past the largest and so
// travels as a double, without losing its value. An empty list has no element types, so it shows
// as [] in both.
TEST(ProcessModel, MessagesKeepTheirArgumentsBothWays) {
  HostRun run = RunRecording(R"(
{"do":"browser","id":1}
{"do":"send","browser":1,"name":"echo","args":[7,-2147483648,2147483648,2.5,"\u00fc\"\n",true,false,null,[],[1,[1e300,"x"]]]}
)");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.With("msg", "echo"), std::vector<Json::Value>{ParseJson(R"(
    {"msg":"echo","browser":1,"args":[
      [7,-2147483648,2147483648,2.5,"\u00fc\"\n",true,false,null,[],[1,[1e300,"x"]]],
      ["int","int","double","double","string","bool","bool","null",[],["int",["double","string"]]]]})")});
  EXPECT_EQ(run.With("sent"),
            std::vector<Json::Value>{ParseJson(R"({"sent":"echo","handled":true})")});
}

// Runs each piece of code in a frame and in the detached context, and expects the same line from
// both. Undefined and functions show as null, and an undefined member is dropped, as in JSON. The
// circular object is an error of turning the result into JSON, not of the script, which runs to
// its end.
TEST(ProcessModel, EvalShowsValuesAndExceptions) {
  struct Case {
    const char* code;
    const char* line;
  };
  const Case cases[] = {
      {"1 + 1", R"({"eval":2})"},
      {"'text'", R"({"eval":"text"})"},
      {"({a: [1, null, 0.1], b: undefined})", R"({"eval":{"a":[1,null,0.1]}})"},
      {"undefined", R"({"eval":null})"},
      {"(function () {})", R"({"eval":null})"},
      {"throw new Error('boom')", R"({"eval":null,"exception":"Uncaught Error: boom"})"},
      {"var o = {}; o.o = o; o",
       R"({"eval":null,"exception":"Uncaught TypeError: Converting circular structure to JSON\n    --> starting at object with constructor 'Object'\n    --- property 'o' closes the circle"})"},
      {"nope(", R"({"eval":null,"exception":"Uncaught SyntaxError: Unexpected end of input"})"},
  };
  // The load is needed even without a script: evaluating in a frame that has no document yet is an
  // error that ends the scenario.
  std::string scenario =
      "{\"do\":\"browser\",\"id\":1}\n"
      "{\"do\":\"load\",\"browser\":1,\"url\":\"http://a/\"}\n";
  // Two commands per case, frame first, so the results of case i are at 2 * i and 2 * i + 1: the
  // circular object, case 6, is read from 12 and 13.
  for (const Case& c : cases) {
    const std::string code = orv_test::ToJson(c.code);
    scenario += "{\"do\":\"eval\",\"browser\":1,\"code\":" + code + "}\n";
    scenario += "{\"do\":\"detached\",\"code\":" + code + "}\n";
  }
  HostRun run = RunRecording(scenario);
  EXPECT_EQ(run.status, 0) << run.errors;
  std::vector<Json::Value> evals = run.With("eval");
  // Fatal, since the loop below indexes evals by the number of cases and would read past its end
  // if the scenario had stopped early.
  ASSERT_EQ(evals.size(), 2 * std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].code);
    EXPECT_EQ(evals[2 * i], ParseJson(cases[i].line)) << "in a frame";
    EXPECT_EQ(evals[2 * i + 1], ParseJson(cases[i].line)) << "detached";
  }
}

// The second command reads a variable that the first declared, so both must run in one lasting
// context. The word "here" is the value of fromExtension, which neither command defines.
TEST(ProcessModel, DetachedContextHasNoBrowserButKeepsItsState) {
  HostRun run = RunRecording(R"(
{"do":"detached","code":"var kept = typeof window + ' ' + typeof navigator + ' ' + typeof console + ' ' + fromExtension; kept"}
{"do":"detached","code":"kept"}
)");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.With("eval"),
            (std::vector<Json::Value>{ParseJson(R"({"eval":"object object object here"})"),
                                      ParseJson(R"({"eval":"object object object here"})")}));
  // No browser, no frame: no callback is made for that context, but the
  // registered extensions are part of it.
  EXPECT_EQ(Callbacks(run), (std::vector<std::string>{"OnRenderThreadCreated extra_info=0",
                                                      "OnWebKitInitialized"}));
}

TEST(ProcessModel, CommandsOnWhatDoesNotExistFailNamingTheLine) {
  struct Case {
    const char* command;
    const char* error;
  };
  // A new browser has its main frame at once but no document in it until a load, while kid does
  // not exist at all: the two evals in browser 1 therefore fail with different messages.
  const Case cases[] = {
      {R"({"do":"eval","browser":9,"code":"1"})", "line 3: no browser 9"},
      {R"({"do":"browser","id":1})", "line 3: browser 1 exists already"},
      {R"({"do":"eval","browser":1,"frame":"kid","code":"1"})",
       "line 3: no frame \"kid\" in browser 1"},
      {R"({"do":"eval","browser":1,"code":"1"})", "line 3: the frame has no document"},
      {R"({"do":"focus","browser":1,"frame":"kid","node":"plain"})", "line 3: no frame \"kid\""},
      {R"({"do":"send","browser":2,"name":"x"})", "line 3: no browser 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    HostRun run = RunRecording(std::string("{\"do\":\"browser\",\"id\":1}\n#\n") + c.command +
                               "\n{\"do\":\"detached\",\"code\":\"'not reached'\"}\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
    // The scenario stops there, and the renderer still ends normally.
    EXPECT_TRUE(run.With("eval").empty());
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), ParseJson(R"({"exit":0})"));
  }
}

}  // namespace
