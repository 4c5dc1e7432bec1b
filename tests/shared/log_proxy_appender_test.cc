/*
 * Feeds log events and static lines into LogProxyAppender's queue and checks its two ways out:
 * messages to a bound browser, and scripts run in a page. The appender is found through the root
 * logger, so ORVConfiguration::get() must run first to attach it. One fixture empties the queue
 * through a fake browser; the one derived from it adds a V8 context in which the scripts really
 * run. Both ways out take from the same queue, so a line that one has delivered is no longer there
 * for the other.
 */
#include "shared/log_proxy_appender.h"

#include <log4cxx/helpers/class.h>
#include <log4cxx/logger.h>

#include <gtest/gtest.h>

#include "compat/json/json_compat.h"
#include "shared/orv_configuration.h"
#include "tests/support/fake_browser.h"

namespace {

using log4cxx::LogProxyAppender;
using orv_test::FakeBrowser;
using Texts = std::vector<std::string>;

// True when |text| has the shape of |pattern|, where '9' stands for a digit.
bool HasShape(const std::string& text, const std::string& pattern) {
  // Equal sizes make pattern[i] valid for each index of text. With the pattern "99:9", "12:3"
  // passes and "1a:3" fails.
  if (text.size() != pattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // isdigit is undefined for negative values other than EOF, and a plain char holding a UTF-8
    // byte can be negative, hence the cast.
    if (pattern[i] == '9' ? !isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i])
      return false;
  }
  return true;
}

// Gives null while no appender of that name is attached. The pointer does not own the appender: it
// stays valid only while something else, such as the root logger, holds a reference.
LogProxyAppender* Appender() {
  auto appender = log4cxx::cast<LogProxyAppender>(
      log4cxx::Logger::getRootLogger()->getAppender(LOG4CXX_STR("AddLogAppender")));
  return appender.get();
}

// The store attaches the appender; a browser bound to it shows the queue.
class LogProxyAppenderTest : public testing::Test {
 protected:
  void SetUp() override {
    ORVConfiguration::get();
    appender_ = Appender();
    ASSERT_TRUE(appender_);
  }

  // Takes the whole queue out as "AddLogAppender(level|line)" texts.
  Texts Drain() {
    // A new browser for each call means the result holds just what this call sent. Unbinding
    // afterwards makes later lines wait in the queue again.
    CefRefPtr<FakeBrowser> browser = new FakeBrowser;
    appender_->forwardBrowser = browser.get();
    appender_->sendLogs();
    appender_->forwardBrowser = nullptr;
    for (const auto& sent : browser->sent) EXPECT_EQ(sent.target, PID_RENDERER);
    return browser->SentTexts();
  }

  LogProxyAppender* appender_ = nullptr;
  log4cxx::LoggerPtr logger_ = log4cxx::Logger::getLogger("com.orv.sb.TriggerHandler");
};

// Seven lines go in and five come out: debug and trace are dropped, while the static line enters
// whatever its level text says.
TEST_F(LogProxyAppenderTest, QueuesEventsFromInfoUpWithLayout) {
  LOG4CXX_DEBUG(logger_, "debug line");
  LOG4CXX_TRACE(logger_, "trace line");
  LOG4CXX_INFO(logger_, "info line");
  LOG4CXX_WARN(logger_, "warn line");
  LOG4CXX_ERROR(logger_, "error line");
  LOG4CXX_FATAL(logger_, "fatal line");
  LogProxyAppender::append("UPPER \"Level\"", "  kept as is \r\n");
  const Texts texts = Drain();
  ASSERT_EQ(texts.size(), 5u);
  // Date, thread in brackets, level in five columns, logger, message.
  const std::string head = "AddLogAppender(info|";
  // INFO is padded to five columns, so two spaces follow it. The newline comes from the layout,
  // the closing parenthesis from SentTexts.
  const std::string tail = "] INFO  com.orv.sb.TriggerHandler - info line\n)";
  // The date's own space is followed by a digit, so the first " [" is where the thread name
  // begins.
  const size_t bracket = texts[0].find(" [");
  ASSERT_NE(bracket, std::string::npos) << texts[0];
  EXPECT_TRUE(HasShape(texts[0].substr(0, bracket), head + "9999-99-99 99:99:99,999")) << texts[0];
  // The thread name must not be empty. The head has 20 characters and the date 23, so bracket is
  // 43, "[" is at 44 and the name starts at 45; the tail's "]" can come at 46 at the earliest.
  EXPECT_GT(texts[0].find(tail), bracket + 2) << texts[0];
  EXPECT_EQ(texts[0].substr(texts[0].size() - tail.size()), tail);
  EXPECT_NE(texts[1].find("(warn|"), std::string::npos);
  EXPECT_NE(texts[1].find("] WARN  com"), std::string::npos);
  EXPECT_NE(texts[2].find("(error|"), std::string::npos);
  EXPECT_NE(texts[3].find("(fatal|"), std::string::npos);
  // A static line skips the layout: no date or logger is added, and its spaces and line end stay.
  EXPECT_EQ(texts[4], "AddLogAppender(UPPER \"Level\"|  kept as is \r\n)");
  EXPECT_TRUE(Drain().empty());
}

TEST_F(LogProxyAppenderTest, SendLogsNeedsABoundBrowser) {
  LogProxyAppender::append("a", "1");
  appender_->sendLogs();  // no browser: nothing leaves the queue
  LogProxyAppender::append("b", "2");
  LogProxyAppender::append("c", "3");
  EXPECT_EQ(Drain(), (Texts{"AddLogAppender(a|1)", "AddLogAppender(b|2)", "AddLogAppender(c|3)"}));
}

// Counts the messages through two sends. "first" goes out alone and its on_send queues one line;
// the static line joins it, and "second" then sends all three, which makes four in total.
TEST_F(LogProxyAppenderTest, ForwardImmediatelySendsEachEvent) {
  CefRefPtr<FakeBrowser> browser = new FakeBrowser;
  // Sending may itself log; that line waits for the next send.
  browser->on_send = [this] { LOG4CXX_INFO(logger_, "logged while sending"); };
  appender_->forwardBrowser = browser.get();
  appender_->forwardImmediately = true;
  LOG4CXX_INFO(logger_, "first");
  ASSERT_EQ(browser->sent.size(), 1u);
  EXPECT_NE(browser->SentTexts()[0].find(" - first\n"), std::string::npos);
  // The static append only queues, even with forwardImmediately set; the next logged event takes
  // the line along.
  LogProxyAppender::append("static", "not forwarded");
  EXPECT_EQ(browser->sent.size(), 1u);
  LOG4CXX_INFO(logger_, "second");
  const Texts texts = browser->SentTexts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_NE(texts[1].find(" - logged while sending\n"), std::string::npos);
  EXPECT_EQ(texts[2], "AddLogAppender(static|not forwarded)");
  EXPECT_NE(texts[3].find(" - second\n"), std::string::npos);
  // Forwarding is switched off and the browser unbound before Drain binds its own, which has no
  // on_send and so adds no new lines.
  appender_->forwardImmediately = false;
  appender_->forwardBrowser = nullptr;
  // One line per message of the last send, waiting for the next one.
  EXPECT_EQ(Drain().size(), 3u);
}

// A second close must do no harm. Closing stops logged events only: the static line is still
// queued and sendLogs still delivers it.
TEST_F(LogProxyAppenderTest, CloseStopsEventsButNotStaticLines) {
  appender_->close();
  appender_->close();
  LOG4CXX_ERROR(logger_, "after close");
  LogProxyAppender::append("info", "still queued");
  EXPECT_EQ(Drain(), Texts{"AddLogAppender(info|still queued)"});
}

TEST_F(LogProxyAppenderTest, QueueKeepsTheNewestLinesAtItsBound) {
  // The lines are numbered from 0 to the bound plus 4. The five oldest, 0 to 4, are pushed out, so
  // the front is 5.
  for (size_t i = 0; i < LogProxyAppender::kMaxPendingLogs + 5; ++i)
    LogProxyAppender::append("info", std::to_string(i));
  const Texts texts = Drain();
  ASSERT_EQ(texts.size(), LogProxyAppender::kMaxPendingLogs);
  EXPECT_EQ(texts.front(), "AddLogAppender(info|5)");
}

TEST(LogProxyAppenderClassTest, RuntimeClassInformation) {
  const log4cxx::helpers::Class& clazz =
      log4cxx::helpers::Class::forName(LOG4CXX_STR("LogProxyAppender"));
  EXPECT_EQ(&clazz, &LogProxyAppender::getStaticClass());
  EXPECT_EQ(clazz.getName(), LOG4CXX_STR("LogProxyAppender"));
  // newInstance hands over a bare pointer that the caller must delete, so a unique_ptr takes it.
  std::unique_ptr<log4cxx::helpers::Object> made(clazz.newInstance());
  auto* appender = dynamic_cast<LogProxyAppender*>(made.get());
  ASSERT_TRUE(appender);
  EXPECT_EQ(&appender->getClass(), &clazz);
  EXPECT_FALSE(appender->requiresLayout());
  EXPECT_TRUE(appender->instanceof (log4cxx::Appender::getStaticClass()));
  EXPECT_TRUE(appender->instanceof (log4cxx::spi::OptionHandler::getStaticClass()));
  EXPECT_TRUE(appender->instanceof (log4cxx::helpers::Object::getStaticClass()));
  EXPECT_FALSE(appender->instanceof (log4cxx::AppenderSkeleton::getStaticClass()));
  EXPECT_FALSE(appender->instanceof (log4cxx::Layout::getStaticClass()));
}

// A plain TEST, because the fixture's SetUp would create the store and with it the appender. The
// line is lost rather than kept for later: the appender attached afterwards has nothing to send.
TEST(LogProxyAppenderClassTest, StaticAppendWithoutTheAppenderDropsTheLine) {
  // No store in this process yet, so no appender: nothing to crash on.
  LogProxyAppender::append("info", "dropped");
  EXPECT_FALSE(Appender());
  ORVConfiguration::get();
  CefRefPtr<FakeBrowser> browser = new FakeBrowser;
  Appender()->forwardBrowser = browser.get();
  Appender()->sendLogs();
  EXPECT_TRUE(browser->sent.empty());
}

// writeJavascript against a page in a real V8 context.
class WriteJavascriptTest : public LogProxyAppenderTest {
 protected:
  void SetUp() override {
    LogProxyAppenderTest::SetUp();
    cef_internal::V8Initialize("shared_tests");
    browser_ = new FakeBrowser;
    context_ = cef_internal::V8CreateContext(browser_.get(), browser_->main_frame().get());
    ASSERT_TRUE(context_);
    // With run_in set, a script given to the main frame is also run in this context, so tests can
    // check both its text and its effect.
    browser_->main_frame()->run_in = context_;
    // The page gets a receiver that records its arguments but no App, so writeJavascript holds its
    // lines back until a test defines one.
    Run("var received = [];"
        "var ORV = {eventBridge: {receiver: {emit: function(name, level, line) {"
        "  received.push([name, level, line]); }}}};");
    ASSERT_TRUE(context_->Enter());
  }
  // GoogleTest calls TearDown even after a fatal failure in SetUp, so context_ may still be null
  // here.
  void TearDown() override {
    if (context_) {
      context_->Exit();
      cef_internal::V8ReleaseContext(context_);
    }
  }

  // A failed ASSERT leaves only this helper; the calling test carries on with the failure
  // recorded.
  void Run(const std::string& code) {
    ASSERT_TRUE(cef_internal::V8ExecuteScript(context_, code, "", 0)) << code;
  }

  // What the page's emit received, as JSON.
  Json::Value Received() {
    CefRefPtr<CefV8Value> result;
    CefRefPtr<CefV8Exception> exception;
    // EXPECT instead of ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(context_->Eval("JSON.stringify(received)", result, exception));
    Json::Value value;
    EXPECT_TRUE(json_compat::Parse(result->GetStringValue().ToString(), &value));
    return value;
  }

  CefRefPtr<FakeBrowser> browser_;
  CefRefPtr<CefV8Context> context_;
};

TEST_F(WriteJavascriptTest, WaitsForAppAndAttributes) {
  LogProxyAppender::writeJavascript(context_);
  EXPECT_TRUE(browser_->main_frame()->scripts.empty());  // empty queue, no App

  LogProxyAppender::append("info", "one");
  LogProxyAppender::append("warn", "two");
  // The states build on one another in a single context: no App, a number, an object without
  // attributes, then attributes as text and as null. The null case matters because JavaScript's
  // typeof calls null an object too.
  const char* pages[] = {"", "var App = 5;", "var App = {};", "App = {attributes: 'text'};",
                         "App = {attributes: null};"};
  for (const char* page : pages) {
    if (*page) Run(page);
    LogProxyAppender::writeJavascript(context_);
    EXPECT_TRUE(browser_->main_frame()->scripts.empty()) << page;
  }
  // A null context is ignored and costs no lines: both are still written by the next call.
  LogProxyAppender::writeJavascript(nullptr);
  Run("App = {attributes: {}};");
  LogProxyAppender::writeJavascript(context_);
  EXPECT_EQ(browser_->main_frame()->scripts,
            (Texts{"ORV.eventBridge.receiver.emit('LogMessage', \"info\", \"one\");",
                   "ORV.eventBridge.receiver.emit('LogMessage', \"warn\", \"two\");"}));
  EXPECT_EQ(json_compat::FastWrite(Received()),
            "[[\"LogMessage\",\"info\",\"one\"],[\"LogMessage\",\"warn\",\"two\"]]\n");
  EXPECT_TRUE(Drain().empty());
}

TEST_F(WriteJavascriptTest, TestsTheCallingContextAndWritesIntoItsBrowsersMainFrame) {
  // A sub-frame's context of the same browser, and a context without browser.
  CefRefPtr<orv_test::FakeFrame> sub_frame = new orv_test::FakeFrame(browser_.get());
  CefRefPtr<CefV8Context> sub = cef_internal::V8CreateContext(browser_.get(), sub_frame.get());
  CefRefPtr<CefV8Context> lone = cef_internal::V8CreateContext(nullptr, nullptr);
  ASSERT_TRUE(sub && lone);
  for (const auto& context : {sub, lone})
    ASSERT_TRUE(cef_internal::V8ExecuteScript(context, "var App = {attributes: {}};", "", 0));
  // Enters the given context on top of the main one that SetUp entered, and leaves it again so
  // that the main one is current for the next step.
  auto write_from = [](CefRefPtr<CefV8Context> context) {
    ASSERT_TRUE(context->Enter());
    LogProxyAppender::writeJavascript(context);
    context->Exit();
  };
  const std::string one = "ORV.eventBridge.receiver.emit('LogMessage', \"info\", \"one\");";

  LogProxyAppender::append("info", "one");
  write_from(lone);  // no browser: the line waits
  EXPECT_TRUE(browser_->main_frame()->scripts.empty());
  // Only the sub-frame's page has App; the line still goes to the main frame.
  write_from(sub);
  EXPECT_EQ(browser_->main_frame()->scripts, Texts{one});
  EXPECT_TRUE(sub_frame->scripts.empty());
  EXPECT_EQ(json_compat::FastWrite(Received()), "[[\"LogMessage\",\"info\",\"one\"]]\n");
  write_from(sub);  // empty queue: no script
  EXPECT_EQ(browser_->main_frame()->scripts.size(), 1u);

  // Now only the main frame's page has App: a call from the sub-frame waits.
  ASSERT_TRUE(cef_internal::V8ExecuteScript(sub, "App = undefined;", "", 0));
  Run("var App = {attributes: {}};");
  LogProxyAppender::append("info", "two");
  // App is looked for in the context passed in, not in the main frame that would receive the
  // script, so this line stays queued.
  write_from(sub);
  EXPECT_EQ(browser_->main_frame()->scripts.size(), 1u);
  EXPECT_EQ(Drain(), Texts{"AddLogAppender(info|two)"});
  cef_internal::V8ReleaseContext(sub);
  cef_internal::V8ReleaseContext(lone);
}

TEST_F(WriteJavascriptTest, TrimsLineEndsAndEscapesForThePage) {
  Run("var App = {attributes: {}};");
  // Spaces, carriage returns and newlines are trimmed from the end only; a tab there stays, and so
  // does a newline inside the line. A line made up of nothing else becomes empty but still gets
  // its script.
  const struct {
    std::string level;
    std::string line;
    std::string page_level;
    std::string page_line;
  } cases[] = {
      {"info", "ends  \r\n", "info", "ends"},
      {"info", "tab\t", "info", "tab\t"},
      {"info", " \r\n \n", "info", ""},
      {"le\"vel", "q\" b\\ n\n x'", "le\"vel", "q\" b\\ n\n x'"},
      {"info", "</script> \xc3\xa9 \xf0\x9f\x98\x80", "info",
       "</script> \xc3\xa9 \xf0\x9f\x98\x80"},
  };
  for (const auto& c : cases) LogProxyAppender::append(c.level, c.line);
  LogProxyAppender::writeJavascript(context_);
  const auto& scripts = browser_->main_frame()->scripts;
  ASSERT_EQ(scripts.size(), 5u);
  // Escapes are two hex digits: tab is \x09, and below the double quote is \x22, the backslash
  // \x5c, newline \x0a and the single quote \x27.
  EXPECT_EQ(scripts[1], "ORV.eventBridge.receiver.emit('LogMessage', \"info\", \"tab\\x09\");");
  EXPECT_EQ(scripts[3],
            "ORV.eventBridge.receiver.emit('LogMessage', \"le\\x22vel\", "
            "\"q\\x22 b\\x5c n\\x0a x\\x27\");");
  const Json::Value received = Received();
  ASSERT_EQ(received.size(), 5u);
  for (Json::ArrayIndex i = 0; i < received.size(); ++i) {
    // Element 0 is the event name, so level and line are at 1 and 2. The engine has undone the
    // escapes by now, which is why these match the plain texts.
    EXPECT_EQ(received[i][1].asString(), cases[i].page_level);
    EXPECT_EQ(received[i][2].asString(), cases[i].page_line);
  }
}

}  // namespace
