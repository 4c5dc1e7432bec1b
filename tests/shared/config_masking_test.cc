#include "shared/config_masking.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "compat/json/json_compat.h"
#include "libcef/common/logging_internal.h"
#include "shared/log_proxy_appender.h"
#include "shared/orv_configuration.h"
#include "shared/url_passwords.h"
#include "tests/support/fake_browser.h"
#include "tests/support/quoted_json.h"

namespace {

using orv_test::FakeBrowser;

struct MaskCase {
  std::string text;
  std::string masked;
};

TEST(ConfigMaskingTest, ATextThatParsesIsMaskedByItsStructure) {
  const MaskCase cases[] = {
      {"{\"secret\":\"abc\"}", "{\"secret\":\"***\"}"},
      {"{\"a\":{\"b\":[{\"groupKey\" : \"g\\\"k\"}]}}",
       "{\"a\":{\"b\":[{\"groupKey\" : \"***\"}]}}"},
      {"{\"secret\":12345,\"x\":1}", "{\"secret\":***,\"x\":1}"},
      {"{\"secret\":true}", "{\"secret\":***}"},
      {"{\"secret\":{\"a\":\"}\",\"b\":[1]},\"x\":\"y\"}", "{\"secret\":***,\"x\":\"y\"}"},
      {"{\"secret\": // line\n \"abc\"}", "{\"secret\": // line\n \"***\"}"},
      {"{\"secret\":[ /* \" */ \"a]\", \"b\" // ]\n],\"z\":1}", "{\"secret\":***,\"z\":1}"},
      {"{\"secr\\u0065t\":\"abc\",\"secret\":\"twice\"}",
       "{\"secr\\u0065t\":\"***\",\"secret\":\"***\"}"},
      // Every string and comment is masked as a text of its own: shown
      // masked where it holds no escape, else hidden whole. The key's word
      // that starts no value is just text.
      {"{\"toolkitUrl\":\"secret://host/x\",\"secret\":\"LEAKED\"}",
       "{\"toolkitUrl\":\"secret:***\",\"secret\":\"***\"}"},
      {"{\"a\":\"secret:\", \"b\":\"visible\"}", "{\"a\":\"secret:\", \"b\":\"visible\"}"},
      {"{\"a\":\"secret /* x\", \"b\":\"secret // y\"}",
       "{\"a\":\"secret ***\", \"b\":\"secret ***\"}"},
      {"{\"d\":\"x=1&secret=S&groupKey=G\"}", "{\"d\":\"x=1&secret=***&groupKey=***\"}"},
      {"{\"d\":\"/**/{\\\"secret\\\":\\\"S\\\"}\", \"e\":\"\\f{\\\"secret\\\":1}\"}",
       "{\"d\":\"***\", \"e\":\"***\"}"},
      {"{\"d\":\"%73ecret=S\"}", "{\"d\":\"***\"}"},
      {"{\"{\\\"secret\\\":\\\"S\\\"}\":1}", "{\"***\":1}"},
      {"{\"a\":1 /* secret: S */, \"b\":2 // groupKey=G\n}", "{\"a\":1 ***, \"b\":2 ***}"},
      {"{\"a\":1 /* secret */}", "{\"a\":1 /* secret */}"},
      {"{\"secrets\":\"a\",\"mysecret\":\"b\",\"Secret\":\"c\",\"s\":\"secret\"}",
       "{\"secrets\":\"a\",\"mysecret\":\"b\",\"Secret\":\"c\",\"s\":\"secret\"}"},
      // A JSON text quoted inside a string value is hidden whole when it
      // holds a masked member, and shown otherwise.
      {"{\"payload\":\"{\\\"secret\\\":\\\"a\\\\\\\"b\\\"}\"}", "{\"payload\":\"***\"}"},
      {"[\"[{\\\"groupKey\\\":1}]\", \"{\\\"k\\\":1}\"]", "[\"***\", \"{\\\"k\\\":1}\"]"},
      // A quoted text that does not parse is hidden when the scanner finds a
      // masked key in it.
      {"{\"p\":\"{\\\"secret\\\":\\\"abc\\\"\", \"q\":\"[1,\"}", "{\"p\":\"***\", \"q\":\"[1,\"}"},
      // A URL's password, wherever it stands.
      {"{\"config\":{\"httpsProxy\":\"http://proxy-user:pw@10.0.0.1:3128\"},"
       "\"u\":\"me:p@ss:w@host/path?q=a@b\",\"mail\":\"a@b.example\"}",
       "{\"config\":{\"httpsProxy\":\"http://proxy-user:***@10.0.0.1:3128\"},"
       "\"u\":\"me:***@host/path?q=a@b\",\"mail\":\"a@b.example\"}"},
      // ... decoded first, and holding blanks.
      {"{\"a\":\"http://u:S\\u0040h\",\"b\":\"u\\u003aS@h\",\"c\":\"http://u:my pass@h\"}",
       "{\"a\":\"***\",\"b\":\"***\",\"c\":\"http://u:***@h\"}"},
      // ... whose user name holds '@', or that starts with a blank.
      {"{\"config\":{\"httpsProxy\":\"http://john@example.com:PW@proxy:8080\"},"
       "\"a\":\"a@b@c:PW@h\",\"b\":\"http://u: PW@h\"}",
       "{\"config\":{\"httpsProxy\":\"http://john@example.com:***@proxy:8080\"},"
       "\"a\":\"a@b@c:***@h\",\"b\":\"http://u:***@h\"}"},
      // What follows the first value is not read, so it is scanned.
      {"/* c */ {\"secret\" : \"abc\"} trailing \"secret\":\"T\"",
       "/* c */ {\"secret\" : \"***\"} trailing \"secret\":\"***\""},
      {"123secret: T", "123secret: ***"},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskConfigurationText(c.text), c.masked) << c.text;
}

TEST(ConfigMaskingTest, ATextThatDoesNotParseIsScannedFailingClosed) {
  const MaskCase cases[] = {
      {"{secret: ['a]', 'b'], z: 1", "{secret: ***, z: 1"},
      {"{secret: abc, groupKey:'g k'}", "{secret: ***, groupKey:'***'}"},
      {"{'secret':'abc'}", "{'secret':'***'}"},
      {"stray \" quote {\"secret\":\"abc\"}", "stray \" quote {\"secret\":\"***\"}"},
      {"{\"payload\":\"{\\\"secret\\\":\\\"a\\\\\\\"b\\\"}\"",
       "{\"payload\":\"{\\\"secret\\\":\\\"***\\\"}\""},
      // Where a value's end cannot be told, nothing after it is shown.
      {"{\"secret\":\"abc", "{\"secret\":\"***"},
      {"{\"secret\":{\"a\":\"abc", "{\"secret\":***"},
      {"{\"secret\" /* note */ : \"abc\"}", "{\"secret\" ***"},
      {"{\"secret\": // line\n \"abc\"", "{\"secret\": ***"},
      {"{\"toolkitUrl\":\"secret://host/x\",\"secret\":\"LEAKED\"", "{\"toolkitUrl\":\"secret:***"},
      {"{\"a\":\"secret /* x\", \"secret\":\"LEAKED\"", "{\"a\":\"secret ***"},
      // A bare value runs to the end of its member or line, blanks and all.
      {"secret: correct horse battery staple", "secret: ***"},
      {"{secret: hunter2 2024, x: 1}", "{secret: ***, x: 1}"},
      // ... and on past line breaks.
      {"{groupKey: a b }\nsecret: c d\r\nx: 1", "{groupKey: *** }\nsecret: ***"},
      // What may stand between a key and its ':'.
      {"{'sec\\\nret': 'S'}", "{'sec\\\nret': '***'}"},
      {"{\"secret\"\f: \"S\"}", "{\"secret\"\f: \"***\"}"},
      {"{\"secret\"\xC2\xA0: \"S\"}", "{\"secret\"***"},
      {"{[\"secret\"] : 'S', `groupKey`: G}", "{[\"secret\"] : '***', `groupKey`: ***}"},
      // A name followed by anything but a separator, the end of the text or
      // of a comment: where its value ends cannot be told.
      {"secret S1", "secret***"},
      {"<secret>S1</secret>", "<secret***"},
      {"[\"secret\", \"S1\"", "[\"secret\"***"},
      {"secret", "secret"},
      {"/* secret */ x", "/* secret */ x"},
      // Form-encoded text: a value runs to the next '&'.
      {"a=1&secret=S, T&groupKey=G&b=2", "a=1&secret=***&groupKey=***&b=2"},
      // Decoded once more, a text that shows anything to hide is hidden.
      {"%73ecret=S", "***"},
      {"x \\u{73}ecret:S", "x \\u{73}ecret:***"},
      {"{'\\x73ecret': 'S', \"\\u0067roupKey\": 1}",
       "{'\\x73ecret': '***', \"\\u0067roupKey\": ***}"},
      {"x={\\u0022secret\\u0022:\\u0022S\\u0022}", "***"},
      {"x=%7B%22a%22%3A1%7D", "x=%7B%22a%22%3A1%7D"},
      // Single-quoted names are decoded like double-quoted ones, bare names
      // as JavaScript's identifiers, and octal escapes too.
      {"{'sec\\u0072et':'s13', 'group\\x':1}", "{'sec\\u0072et':'***', 'group\\x':1}"},
      {"{'\\163ecret':'PW', \\u0067roupKey: PW, '\\0163ecret':1}",
       "{'\\163ecret':'***', \\u0067roupKey: ***, '\\0163ecret':1}"},
      // Backquoted strings and regular expressions are values: their ',', '}'
      // and ']' end nothing. A substitution is code: the rest is hidden.
      {"{secret: `ab,PW`, `groupKey`: `a\\`]`, x: 1}", "{secret: `***`, `groupKey`: `***`, x: 1}"},
      {"{secret:[`]`,\"PW\"], x: 1}", "{secret:***, x: 1}"},
      {"{secret: /a,}PW/i, x: 1}", "{secret: ***, x: 1}"},
      {"{secret: /[/,]PW\\/,/, x: 1}", "{secret: ***, x: 1}"},
      {"{secret: [1 / 2, /]/, /* ] */ /]/, typeof /]/, \"PW\"], x: 1}", "{secret: ***, x: 1}"},
      {"{secret: `a${b}PW`, x: 1}", "{secret: `***"},
      {"{secret: [`${`]`}`, \"PW\"], x: 1}", "{secret: ***"},
      {"{secret: /a,PW}", "{secret: ***"},
      // A value is an expression: what follows its first literal, and the
      // ',' of its strings, regular expressions and parentheses, end nothing.
      {"{secret: \"ab\" + \"PW\", `groupKey`: `a` + `,PW` }, x: 1",
       "{secret: \"***\"***, `groupKey`: `***`*** }, x: 1"},
      {"{secret: x + \",PW\", groupKey: f(1, \"PW\") , x: 1}",
       "{secret: ***, groupKey: *** , x: 1}"},
      {"{secret: [1] + \",PW\", groupKey: /a/ + \",PW\", x: a ? \",\" : 1}",
       "{secret: ***, groupKey: ***, x: a ? \",\" : 1}"},
      {"secret='a' + 'PW'&x=1", "secret='***'***&x=1"},
      {"{secret: [a), \"PW\"], x: 1}", "{secret: ***"},
      // Comments end where JavaScript ends them; one written as in HTML
      // (a script's or a module's) cannot be told.
      {"{secret: a // c\xE2\x80\xA8 + f(\n1, \"PW\"), x: 1}", "{secret: ***, x: 1}"},
      {"{secret: a <!-- ]\n + \"PW\", x: 1}", "{secret: ***"},
      {"{secret: f(a. in / (2, 4 / 2), \"PW\"), x: 1}", "{secret: ***, x: 1}"},
      {"{groupKey: f(b./**/in / (2, 4 / 2), \"PW\"), x: 1}", "{groupKey: ***, x: 1}"},
      {"{secret: f(1. in /\\)/, \"PW\"), x: 1}", "{secret: ***"},
      // After a blank of another script (or a letter), it cannot be told.
      {"{secret: f(typeof\xC2\xA0/\\)/, \"PW\"), x: 1}", "{secret: ***"},
      {"{secret: 'a' / (2, 4 / 2, \"PW\"), x: 1}", "{secret: '***'***, x: 1}"},
      // A '/' after a property named as a keyword or after ++ divides; after
      // a word that may name a variable or after '}', it cannot be told.
      {"{secret: [a.in / 2, \"/ ]\", \"PW\"], x: 1}", "{secret: ***, x: 1}"},
      {"{secret: [a++ / 2, \"/ ]\", \"PW\"], x: 1}", "{secret: ***, x: 1}"},
      {"{secret: [1 / /]/, \"PW\"], groupKey: [/a/ / /]/, \"PW\"], x: 1}",
       "{secret: ***, groupKey: ***, x: 1}"},
      {"{secret: [of / 2, \"/ ]\", \"PW\"], x: 1}", "{secret: ***"},
      {"{secret: function() { {} /]]/; return \",PW\" }, x: 1}", "{secret: ***"},
      {"{secret: {m() { if (a) /}}a/; return 1 }, k: \"PW\"}, x: 1}", "{secret: ***"},
      {"proxy: http://u:pw@h", "proxy: http://u:***@h"},
      {"proxy: http://u:it's@h", "proxy: http://u:***@h"},
      {"proxy: http://u:a\"<b>@h", "proxy: http://u:***@h"},
      {"proxy: u:pa:ss word@h, mail: a@b", "proxy: u:***@h, mail: a@b"},
      // A URL's user info runs to its last '@', its password from its first ':'.
      {"proxy: http://john@example.com:PW@proxy:8080/x?a@b",
       "proxy: http://john@example.com:***@proxy:8080/x?a@b"},
      {"a@b@c:PW@h, john@example.com:P W@proxy, mail: a@b",
       "a@b@c:***@h, john@example.com:***@proxy, mail: a@b"},
      {"http://john:PW@example.com@proxy", "http://john:***@proxy"},
      // Behind a scheme, a blank after the ':' is the password's.
      {"http://u: PW@h and http://u:\tPW@h and http://a b:c d:PW@h",
       "http://u:***@h and http://u:***@h and http://a b:***@h"},
      {"{\"secret\":", "{\"secret\":"},
      {"{\"other\":1", "{\"other\":1"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskConfigurationText(c.text), c.masked) << c.text;
}

TEST(ConfigMaskingTest, QuotedJsonIsReadToABoundedLevelAndDepth) {
  const std::string deep_hidden = std::string(999, '[') + "\"***\"" + std::string(999, ']');
  const std::string shallow = orv_test::QuotedJsonLayers(5, 1);
  const std::string secret_inside =
      orv_test::WrapInQuotedJson(orv_test::WrapInQuotedJson(R"({"secret":"s"})", 2), 1);
  const MaskCase cases[] = {
      // Nesting counts across the quoted texts: the reader's bound is met
      // inside the first one, which is hidden whole.
      {orv_test::QuotedJsonLayers(40, 999), deep_hidden},
      {orv_test::QuotedJsonLayers(2, 999), deep_hidden},
      {orv_test::QuotedJsonLayers(2, 499), orv_test::QuotedJsonLayers(2, 499)},
      // Four levels are read; a fifth that may be JSON is hidden unread.
      {shallow, shallow},
      {orv_test::QuotedJsonLayers(6, 1), "[\"***\"]"},
      {secret_inside, "[\"***\"]"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MaskConfigurationText(c.text), c.masked) << c.text.substr(0, 100);
}

// |count| characters of |alphabet| at random.
std::string RandomText(std::mt19937* random, const std::string& alphabet, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += alphabet[(*random)() % alphabet.size()];
  return text;
}

// |text| as a JSON string literal.
std::string Quoted(const std::string& text) {
  std::string quoted = json_compat::FastWrite(Json::Value(text));
  if (!quoted.empty() && quoted.back() == '\n') quoted.pop_back();
  return quoted;
}

// URLs of random user names and passwords, in lines as they are logged:
// shown with the password hidden, and nothing else changed.
TEST(ConfigMaskingTest, NoRandomUrlShowsItsPassword) {
  const std::string kUserName = "abXY09.-_~!$&'()*+,;=%@";
  // A password may hold '@' where it holds nothing that ends a host.
  const std::string kUrlPassword = "abXY09.-_~!$&()*+,;=%@:";
  // Behind a scheme, it may hold what ends a host where it holds no '@'.
  const std::string kWidePassword = "abXY09.-_~!$&'()*+,;=%: \t/\"<>?#\\";
  const char* const kBefore[] = {"", "proxy: ", "Error downloading update: ", "x\n"};
  const char* const kHosts[] = {"proxy", "10.0.0.1:3128", "h.example/p?q=a@b"};
  const char* const kAfter[] = {"", " and a@b", "\n", "\"}"};
  std::mt19937 random(26);
  for (int n = 0; n < 4000; ++n) {
    const bool scheme = random() % 2 == 0;
    const std::string user = RandomText(&random, kUserName, random() % 8);
    const std::string& alphabet = scheme && random() % 2 ? kWidePassword : kUrlPassword;
    const std::string password = RandomText(&random, alphabet, 1 + random() % 10);
    if ((user + ":" + password).find("://") != std::string::npos) continue;
    const std::string start = kBefore[random() % 4] + std::string(scheme ? "http://" : "") + user;
    const std::string end = std::string("@") + kHosts[random() % 3] + kAfter[random() % 4];
    const std::string hidden = start + ":***" + end;
    ASSERT_EQ(HideUrlPasswords(start + ":" + password + end), hidden) << password;
    // The configuration's masking hides it too, or the whole text.
    const std::string url = start + ":" + password + end;
    const std::string masked = MaskConfigurationText(url);
    EXPECT_TRUE(masked == hidden || masked == "***") << url << " => " << masked;
    const std::string value = MaskConfigurationText("{\"u\":" + Quoted(url) + "}");
    EXPECT_TRUE(value == "{\"u\":" + Quoted(hidden) + "}" || value == "{\"u\":\"***\"}")
        << url << " => " << value;
  }
}

// Applies many texts through both entry points and checks that no CEF log
// line and no queued appender line shows a secret value.
TEST(ConfigMaskingTest, NoLineEverCarriesASecretValue) {
  ORVConfiguration* store = ORVConfiguration::get();  // attaches the appender
  const std::string texts[] = {
      "{\"secret\":\"S1-value\",\"groupKey\":\"S2-value\"}",
      "{\"config\":{\"groupKey\":\"S3-value\",\"secret\":\"S4-value\"}}",
      "{\"secret\":\"S5-value\"",
      "{\"secret\":\"S6-value\",\"deviceId\":",
      "{\"a\":[{\"b\":{\"secret\":\"S7-value\"}}],\"secret\":[\"S8-value\"]}",
      "{\"secret\":{\"deep\":\"S9-value\"}}",
      "/* c */ {\"secret\" : \"S10-value\"} trailing \"secret\":\"S11-value\"",
      "[\"plain\", {\"secret\":\"S13-value\"}]",
      "{\"groupKey\":12345678901}",
      "{\"secret\":\"S14-value\",\"x\":5e20}",
      "{\"toolkitUrl\":\"secret://host/x\",\"secret\":\"S17-value\"}",
      "{\"toolkitUrl\":\"secret://host/x\",\"secret\":\"S18-value\"",
      "{\"a\":\"secret /*\", \"groupKey\":\"S19-value\"",
      "{\"secret\":\"S15-val\\\"ue\"}",
      "{\"config\":{\"groupKey\":{\"x\":\"S16-value\"}}}",
  };
  cef_internal::ScopedLogCapture capture;
  for (const auto& text : texts) {
    store->ApplyConfiguration(text);
    store->parseJSONConfiguration(text, false);
    store->parseJSONConfiguration(text, true);
  }
  std::string everything;
  for (const auto& line : capture.lines()) everything += line.message + "\n";
  for (const char* secret :
       {"S1-", "S2-", "S3-", "S4-", "S5-", "S6-", "S7-", "S8-", "S9-", "S10-", "S11-", "S13-",
        "S14-", "S15-", "S16-", "S17-", "S18-", "S19-", "12345678901"}) {
    EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
  }
  EXPECT_NE(everything.find("\"secret\":\"***\""), std::string::npos);
  // The store writes to CEF's log only: its appender queue holds nothing.
  auto appender = log4cxx::cast<log4cxx::LogProxyAppender>(
      log4cxx::Logger::getRootLogger()->getAppender(LOG4CXX_STR("AddLogAppender")));
  ASSERT_TRUE(appender);
  CefRefPtr<FakeBrowser> browser = new FakeBrowser;
  appender->forwardBrowser = browser.get();
  appender->sendLogs();
  EXPECT_TRUE(browser->sent.empty());
  EXPECT_EQ(store->GetConfig("secret"), "S15-val\"ue");
}

}  // namespace
