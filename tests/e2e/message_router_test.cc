// cefQuery and cefQueryCancel in the real helper, answered by the host:
// onSuccess("ok:" + request), or onFailure(1, request) for requests that
// start with "fail".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/host_runner.h"

namespace {

using orv_test::HostRun;
using orv_test::ParseJson;
using orv_test::RunHost;

// A page whose ask(request, persistent) records every answer in `got`.
const char kAskingPage[] =
    "var got = [];"
    "function ask(request, persistent) {"
    "  return cefQuery({request: request, persistent: !!persistent,"
    "    onSuccess: function (response) { got.push('ok ' + response); },"
    "    onFailure: function (code, message) { got.push('fail ' + code + ' ' + message); }});"
    "}";

std::string Load(int browser, const std::string& frame) {
  return "{\"do\":\"load\",\"browser\":" + std::to_string(browser) + ",\"frame\":\"" + frame +
         "\",\"url\":\"http://page/\",\"script\":" + orv_test::ToJson(kAskingPage) + "}\n";
}

std::string Eval(int browser, const std::string& frame, const std::string& code) {
  return "{\"do\":\"eval\",\"browser\":" + std::to_string(browser) + ",\"frame\":\"" + frame +
         "\",\"code\":" + orv_test::ToJson(code) + "}\n";
}

TEST(MessageRouter, QueriesFromMainFrameAndSubFrameAreAnsweredAndFailed) {
  for (const std::string frame : {"main", "kid"}) {
    SCOPED_TRACE(frame);
    HostRun run = RunHost("{\"do\":\"browser\",\"id\":4}\n" + Load(4, frame) +
                          Eval(4, frame, "typeof ask('first')") +
                          Eval(4, frame, "ask('fail-me'); got.length") +
                          // Answers arrive once the command that asked is done.
                          Eval(4, frame, "got"));
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.With("query"),
              (std::vector<Json::Value>{ParseJson(R"({"query":"first","browser":4})"),
                                        ParseJson(R"({"query":"fail-me","browser":4})")}));
    EXPECT_EQ(run.With("eval"), (std::vector<Json::Value>{
                                    ParseJson(R"({"eval":"number"})"), ParseJson(R"({"eval":1})"),
                                    ParseJson(R"({"eval":["ok ok:first","fail 1 fail-me"]})")}));
    // The router's own traffic is not shown as messages; its answers are
    // claimed by the router.
    for (const Json::Value& line : run.With("msg"))
      EXPECT_EQ(line["msg"].asString().find("cefQuery"), std::string::npos) << line;
    EXPECT_EQ(run.With("sent"),
              (std::vector<Json::Value>(2, ParseJson(R"({"sent":"cefQueryMsg","handled":true})"))));
  }
}

TEST(MessageRouter, CancelStopsTheAnswerOfAPendingQuery) {
  HostRun run =
      RunHost("{\"do\":\"browser\",\"id\":1}\n" + Load(1, "main") +
              // Cancelled before the answer arrives: only once.
              Eval(1, "main", "var id = ask('late'); [cefQueryCancel(id), cefQueryCancel(id)]") +
              Eval(1, "main", "got") +
              // An ordinary query ends with its answer; a persistent
              // one stays pending until cancelled.
              Eval(1, "main", "once = ask('once'); kept = ask('kept', true); 0") +
              Eval(1, "main", "[cefQueryCancel(once), cefQueryCancel(kept), got]") +
              Eval(1, "main", "cefQueryCancel(12345)"));
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.With("eval"), (std::vector<Json::Value>{
                                  ParseJson(R"({"eval":[true,false]})"),
                                  ParseJson(R"({"eval":[]})"), ParseJson(R"({"eval":0})"),
                                  ParseJson(R"({"eval":[false,true,["ok ok:once","ok ok:kept"]]})"),
                                  ParseJson(R"({"eval":false})")}));
}

TEST(MessageRouter, BadArgumentsThrowInThePage) {
  const char* const cases[] = {
      "cefQuery()",
      "cefQuery('text')",
      "cefQuery({request: 5})",
      "cefQuery({request: 'r', onSuccess: 'not a function'})",
      "cefQuery({request: 'r'}, 'extra')",
      "cefQueryCancel('1')",
  };
  std::string scenario = "{\"do\":\"browser\",\"id\":1}\n" + Load(1, "main");
  for (const char* code : cases)
    scenario +=
        Eval(1, "main",
             std::string("try { ") + code + "; 'no throw' } catch (e) { e instanceof Error }");
  HostRun run = RunHost(scenario);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.With("eval"),
            std::vector<Json::Value>(std::size(cases), ParseJson(R"({"eval":true})")));
  EXPECT_TRUE(run.With("query").empty());
}

TEST(MessageRouter, EachNewContextGetsTheFunctionsAndTheOldOnesGo) {
  HostRun run =
      RunHost("{\"do\":\"browser\",\"id\":1}\n" + Load(1, "main") +
              Eval(1, "main", "ask('before'); got.length") +
              // A reload releases the context: the page starts over.
              Load(1, "main") + Eval(1, "main", "ask('after'); 0") + Eval(1, "main", "got") +
              "{\"do\":\"detached\",\"code\":\"typeof cefQuery\"}\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.With("eval"),
            (std::vector<Json::Value>{ParseJson(R"({"eval":0})"), ParseJson(R"({"eval":0})"),
                                      ParseJson(R"({"eval":["ok ok:after"]})"),
                                      // A context without a browser has no query channel.
                                      ParseJson(R"({"eval":"undefined"})")}));
}

}  // namespace
