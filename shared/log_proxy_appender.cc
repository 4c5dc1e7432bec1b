/*
 * Queues formatted log events and drains them towards a browser, as process messages or as script
 * calls in a page. AddLogAppender has to run first, since the static append and writeJavascript
 * find the queue through the root logger. Events and direct lines meet in Enqueue, and both
 * consumers empty the queue through TakeAll, then work on what they took with the mutex free.
 */
#include "shared/log_proxy_appender.h"

#include <log4cxx/helpers/transcoder.h>
#include <log4cxx/logger.h>
#include <log4cxx/patternlayout.h>
#include <log4cxx/private/appenderskeleton_priv.h>

#include "include/cef_process_message.h"
#include "shared/orv_configuration.h"
#include "shared/string_util.h"

using namespace log4cxx;

IMPLEMENT_LOG4CXX_OBJECT(LogProxyAppender)

namespace {

// Names both the appender and the process message; FindAppender repeats the text as a literal, so
// they must change together.
const char kAppenderName[] = "AddLogAppender";

// The appender attached to the root logger under kAppenderName, if it is ours.
LogProxyAppenderPtr FindAppender() {
  // A missing appender and one of another class both give null, so callers need a single test.
  return log4cxx::cast<LogProxyAppender>(
      Logger::getRootLogger()->getAppender(LOG4CXX_STR("AddLogAppender")));
}

std::string TrimLineEnd(const std::string& line) {
  size_t end = line.find_last_not_of(" \r\n");
  return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

}  // namespace

void ORVConfiguration::AddLogAppender() {
  auto layout = std::make_shared<PatternLayout>();
  layout->setConversionPattern(LOG4CXX_STR("%d [%t] %-5p %c - %m%n"));
  auto appender = std::make_shared<LogProxyAppender>();
  appender->setName(LOG4CXX_STR(kAppenderName));
  appender->setLayout(layout);
  // Applies to log4cxx events only; lines from the static append go straight to Enqueue, whatever
  // their level.
  appender->setThreshold(Level::getInfo());
  Logger::getRootLogger()->addAppender(appender);
}

LogProxyAppender::LogProxyAppender() : forwardImmediately(false) {}

LogProxyAppender::~LogProxyAppender() = default;

void LogProxyAppender::Enqueue(std::string level, std::string line) {
  const size_t bytes = level.size() + line.size();
  // Refused before the loop, so an oversized pair does not flush the queue, and the loop can
  // always make enough room.
  if (bytes > kMaxPendingBytes) return;
  std::lock_guard<std::mutex> lock(pendingLogsMutex);
  // With 16,777,000 bytes queued, a pair of 300 would pass 16,777,216, so the oldest go until it
  // fits.
  while (!pendingLogs.empty() &&
         (pendingLogs.size() >= kMaxPendingLogs || pendingBytes + bytes > kMaxPendingBytes)) {
    pendingBytes -= pendingLogs.front().first.size() + pendingLogs.front().second.size();
    pendingLogs.pop_front();
  }
  // Uses the size taken at the top, because the strings are moved from next.
  pendingBytes += bytes;
  pendingLogs.emplace_back(std::move(level), std::move(line));
}

LogProxyAppender::PendingLogs LogProxyAppender::TakeAll() {
  PendingLogs taken;
  std::lock_guard<std::mutex> lock(pendingLogsMutex);
  taken.swap(pendingLogs);
  // Must be reset along with the swap: a stale total would make Enqueue drop lines that fit.
  pendingBytes = 0;
  return taken;
}

void LogProxyAppender::append(const spi::LoggingEventPtr& event, helpers::Pool& pool) {
  LogString formatted;
  if (LayoutPtr layout = getLayout()) {
    layout->format(formatted, event, pool);
  } else {
    formatted = event->getMessage();
  }
  // The program's lines are UTF-8 from log4cxx through the queue into the
  // page, whatever the locale.
  std::string line;
  helpers::Transcoder::encodeUTF8(formatted, line);
  std::string level;
  helpers::Transcoder::encodeUTF8(event->getLevel()->toString(), level);
  Enqueue(ToLower(level), line);
  // Enqueue has released the mutex by now; TakeAll locks it again, and it is not recursive.
  if (forwardImmediately) sendLogs();
}

void LogProxyAppender::append(std::string level, std::string message) {
  if (LogProxyAppenderPtr appender = FindAppender()) {
    appender->Enqueue(level, message);
  }
}

void LogProxyAppender::sendLogs() {
  // Sending may log, and with forwardImmediately that event would send again
  // from inside this loop without end: such lines wait for the next call.
  static thread_local bool sending = false;
  // Tested before TakeAll, so the lines stay queued. The flag is per thread and does not hold back
  // a send on another one.
  if (!forwardBrowser || sending) return;
  sending = true;
  for (const auto& pair : TakeAll()) {
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(kAppenderName);
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    args->SetSize(2);
    args->SetString(0, pair.first);
    args->SetString(1, pair.second);
    forwardBrowser->SendProcessMessage(PID_RENDERER, message);
  }
  sending = false;
}

// Every check comes before TakeAll, because lines once taken are not put back.
void LogProxyAppender::writeJavascript(CefRefPtr<CefV8Context> context) {
  if (!context) return;
  CefRefPtr<CefV8Value> global = context->GetGlobal();
  if (!global || !global->IsValid()) return;
  CefRefPtr<CefV8Value> app = global->GetValue("App");
  if (!app || !app->IsObject()) return;
  CefRefPtr<CefV8Value> attributes = app->GetValue("attributes");
  if (!attributes || !attributes->IsObject()) return;
  LogProxyAppenderPtr appender = FindAppender();
  if (!appender) return;
  CefRefPtr<CefBrowser> browser = context->GetBrowser();
  if (!browser) return;
  CefRefPtr<CefFrame> frame = browser->GetMainFrame();
  if (!frame) return;

  // Lines logged while these scripts run wait for the next call.
  for (const auto& pair : appender->TakeAll()) {
    // The pattern's %n is trimmed here, whereas sendLogs passes it on.
    const std::string script = "ORV.eventBridge.receiver.emit('LogMessage', \"" +
                               EscapeString(pair.first) + "\", \"" +
                               EscapeString(TrimLineEnd(pair.second)) + "\");";
    frame->ExecuteJavaScript(script, "", 0);
  }
}

void LogProxyAppender::close() {
  // Waits for an event being appended, which holds this same lock.
  std::lock_guard<std::recursive_mutex> lock(m_priv->mutex);
  if (!m_priv->closed) m_priv->closed = true;
}
