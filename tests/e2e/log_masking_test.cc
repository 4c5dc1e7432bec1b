// No log line shows a secret, whatever shape the configuration gives it: the
// real helper under orv-host, with the page's and the browser's own
// configuration texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/bridge_scenario.h"
#include "tests/support/host_runner.h"

namespace orv_test {
namespace {

struct SecretShape {
  const char* what;
  std::string text;    // a configuration text
  std::string secret;  // what no line may show
};

// |text| as a JSON string literal.
std::string Quoted(const std::string& text) { return ToJson(Json::Value(text)); }

// {"deviceId": <the text of {"secret":secret}, quoted |levels| times>}.
std::string QuotedLevels(int levels, const std::string& secret) {
  std::string text = "{\"secret\":\"" + secret + "\"}";
  for (int i = 1; i < levels; ++i) text = "{\"deviceId\":" + Quoted(text) + "}";
  return "{\"deviceId\":" + Quoted(text) + "}";
}

std::string DeviceId(const std::string& value) { return "{\"deviceId\":" + Quoted(value) + "}"; }

const std::vector<SecretShape>& Shapes() {
  static const std::vector<SecretShape> shapes = {
      {"JSON in a value", DeviceId("{\"secret\":\"Zk01q\"}"), "Zk01q"},
      {"JSON in a nested value", R"({"config":{"schoolName":"{\"groupKey\":\"Zk02q\"}"}})",
       "Zk02q"},
      {"quoted three levels deep", QuotedLevels(3, "Zk03q"), "Zk03q"},
      {"quoted five levels deep", QuotedLevels(5, "Zk04q"), "Zk04q"},
      {"after a comment", DeviceId("/**/{\"secret\":\"Zk05q\"}"), "Zk05q"},
      {"after a prefix", DeviceId("x={\"secret\":\"Zk06q\"}"), "Zk06q"},
      {"after a form feed", DeviceId("\f{\"secret\":\"Zk07q\"}"), "Zk07q"},
      {"a JSON string holding JSON", DeviceId(Quoted("{\"secret\":\"Zk08q\"}")), "Zk08q"},
      {"a URL's escaped '@'", R"({"config":{"httpsProxy":"http://u:Zk09q\u0040proxy:8080"}})",
       "Zk09q"},
      {"a URL's escaped ':'", R"({"config":{"httpsProxy":"u\u003aZk10q@proxy:8080"}})", "Zk10q"},
      {"a password with a space", R"({"config":{"httpsProxy":"http://u:pass Zk11q@proxy:8080"}})",
       "Zk11q"},
      {"a percent-encoded password", R"({"config":{"httpsProxy":"http://u:Zk12q%20x@proxy"}})",
       "Zk12q"},
      {"form-encoded in a value", DeviceId("a=1&secret=Zk13q&groupKey=Zk13q"), "Zk13q"},
      {"percent-encoded in a value", DeviceId("%73ecret%3DZk14q"), "Zk14q"},
      // Texts the reader refuses.
      {"a bare value past a line break", "{secret: first\nZk15q, deviceId: d}", "Zk15q"},
      {"a continued line in a quoted name", "{'sec\\\nret': 'Zk16q'", "Zk16q"},
      {"a form feed before the ':'", "{\"secret\"\f: \"Zk17q\"}", "Zk17q"},
      {"form-encoded", "deviceId=d&secret=Zk18q&groupKey=Zk18q", "Zk18q"},
      {"percent-encoded", "%7B%22secret%22%3A%22Zk19q%22%7D", "Zk19q"},
      {"percent-encoded name", "%73ecret=Zk20q", "Zk20q"},
      {"escapes outside a string", "x={\\u0022secret\\u0022:\\u0022Zk21q\\u0022}", "Zk21q"},
      {"a comment in a text that parses", "{\"deviceId\":1 /* secret: Zk22q */}", "Zk22q"},
      {"a name holding JSON", "{\"{\\\"secret\\\":\\\"Zk23q\\\"}\":1}", "Zk23q"},
      // A name followed by neither ':' nor '=', and a password holding '\''.
      {"a value after a tag", DeviceId("<secret>Zk24q</secret>"), "Zk24q"},
      {"a value after a blank", DeviceId("secret Zk25q"), "Zk25q"},
      {"a password with a quote", R"({"config":{"httpsProxy":"http://u:S\"Zk27q@proxy:8080"}})",
       "Zk27q"},
      {"a password with an apostrophe",
       R"({"config":{"httpsProxy":"http://u:it'sZk26q@proxy:8080"}})", "Zk26q"},
      // A user name holding '@', and a password starting with a blank.
      {"a user name holding '@'",
       R"({"config":{"httpsProxy":"http://john@example.com:Zk28q@proxy:8080"}})", "Zk28q"},
      {"user names holding '@' without a scheme", R"({"config":{"httpsProxy":"a@b@c:Zk29q@h"}})",
       "Zk29q"},
      {"a password after a blank", R"({"config":{"httpsProxy":"http://u: Zk30q@proxy:8080"}})",
       "Zk30q"},
      {"a password after a tab", "{httpsProxy: 'http://u:\tZk31q@proxy'}", "Zk31q"},
      // JavaScript's strings, regular expressions and escapes.
      {"a backquoted value", "{secret: `ab,Zk32q`}", "Zk32q"},
      {"a backquoted ']' in an array", "{secret:[`]`,\"Zk33q\"]}", "Zk33q"},
      {"a regular expression", "{secret: /a,}Zk34q/, deviceId: 'd'}", "Zk34q"},
      {"an octal escape in a name", "{'\\163ecret':'Zk35q'}", "Zk35q"},
      {"an escape in a bare name", "{\\u{73}ecret: Zk36q, deviceId: 'd'}", "Zk36q"},
      // A value is an expression, whatever follows its first literal.
      {"strings joined", "{secret: 'ab' + 'Zk37q', deviceId: 'd'}", "Zk37q"},
      {"a ',' inside a call", "{groupKey: f(1, 'Zk38q'), deviceId: 'd'}", "Zk38q"},
      {"a division after a property named as a keyword",
       "{secret: [a.in / 2, '/ ]', 'Zk39q'], deviceId: 'd'}", "Zk39q"},
      {"a line comment that U+2028 ends",
       "{secret: a // c\xE2\x80\xA8 + f(\n1, 'Zk40q'), deviceId: 'd'}", "Zk40q"},
  };
  return shapes;
}

TEST(LogMaskingTest, NoLineShowsASecretWhateverItsShape) {
  std::vector<std::string> lines = {RecordingBrowser()};
  for (const SecretShape& shape : Shapes()) {
    const std::string text = Quoted(shape.text);
    // The page's update and a page event that shows its payload in the log,
    // then the browser's own configuration.
    lines.push_back(Eval(1, "main",
                         "ORV_native.emit({event: 'UpdateConfig', payload: " + text +
                             "}); ORV_native.bounce(" + text + "); 0"));
    lines.push_back(Send(1, "SetORVConfiguration", ParseJson("[" + text + "]")));
  }
  lines.push_back(Eval(1, "main",
                       "received = []; ORV_native.emit({event: 'DoSendLogs'});"
                       " received.filter(function(r) { return r[0] == 'LogMessage'; })"
                       "  .map(function(r) { return r[2]; })"));
  HostRun run = RunHost(Scenario(lines));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;

  // Every line but the messages to the browser process, which carry the
  // page's texts as they came.
  std::vector<std::string> shown = {run.errors};
  for (const Json::Value& line : run.lines)
    if (!line.isMember("msg")) shown.push_back(ToJson(line));
  for (const SecretShape& shape : Shapes()) {
    for (const std::string& line : shown) {
      const size_t at = line.find(shape.secret);
      EXPECT_EQ(at, std::string::npos)
          << shape.what << ": ..." << line.substr(at < 200 ? 0 : at - 200, 400);
    }
  }

  // The lines are there, masked where they must be and shown elsewhere.
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_FALSE(values.empty());
  EXPECT_THAT(ToJson(values.back()), ::testing::HasSubstr("About to execute"));
  std::string logged;
  for (const Json::Value& line : run.With("log")) logged += line["log"].asString() + "\n";
  EXPECT_THAT(logged, ::testing::HasSubstr("Setting config httpsProxy to http://u:***@proxy:8080"));
  EXPECT_THAT(logged, ::testing::HasSubstr(
                          "Setting config httpsProxy to http://john@example.com:***@proxy:8080"));
  EXPECT_THAT(logged, ::testing::HasSubstr("Setting config deviceId to x={\"secret\":\"***\"}"));
  EXPECT_THAT(logged, ::testing::HasSubstr("Setting config deviceId to a=1&secret=***"));
}

}  // namespace
}  // namespace orv_test
