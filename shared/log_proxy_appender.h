// The program's own log4cxx appender. It keeps every event it is given as a
// (lower-case level, formatted line) pair in a queue, until the lines are
// written into a page (writeJavascript) or forwarded to a browser's renderer
// process (sendLogs). The queue keeps at most kMaxPendingLogs pairs and
// kMaxPendingBytes bytes of text; beyond either the oldest are dropped, so a
// page that never asks for its lines, or a browser process that sends huge
// ones, cannot make the process grow without end.
#ifndef SHARED_LOG_PROXY_APPENDER_H_
#define SHARED_LOG_PROXY_APPENDER_H_

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/spi/loggingevent.h>

#include <deque>
#include <mutex>
#include <string>
#include <utility>

#include "include/cef_browser.h"
#include "include/cef_v8.h"

namespace log4cxx {

class LogProxyAppender : public AppenderSkeleton {
 public:
  DECLARE_LOG4CXX_OBJECT(LogProxyAppender)
  BEGIN_LOG4CXX_CAST_MAP()
  LOG4CXX_CAST_ENTRY(LogProxyAppender)
  LOG4CXX_CAST_ENTRY(Appender)
  LOG4CXX_CAST_ENTRY(spi::OptionHandler)
  END_LOG4CXX_CAST_MAP()

  static constexpr size_t kMaxPendingLogs = 10000;
  // Level and line bytes of all queued pairs together: room for the lines
  // of the 10,000 bound many times over at their usual size of about 150
  // bytes. A single pair larger than this is not queued at all.
  static constexpr size_t kMaxPendingBytes = 16 * 1024 * 1024;

  LogProxyAppender();
  ~LogProxyAppender() override;

  // Queues (level, message) unchanged on the root logger's appender named
  // "AddLogAppender"; drops the line when there is none or it is of another
  // class. Never forwards, whatever forwardImmediately says.
  static void append(std::string level, std::string message);

  // Sends every queued pair, oldest first, as a process message
  // "AddLogAppender" (level, line) to forwardBrowser's renderer process and
  // empties the queue. Without a bound browser the queue stays as it is.
  // Lines logged while it sends stay queued for the next call.
  void sendLogs();

  // Writes every queued line into the main frame of |context|'s browser as a
  // call of ORV.eventBridge.receiver.emit('LogMessage', level, line), when
  // |context|'s global App is an object whose member attributes is an
  // object; otherwise the lines stay queued. Run on |context|'s thread, inside
  // the context.
  static void writeJavascript(CefRefPtr<CefV8Context> context);

  // Marks the appender closed; log4cxx hands it no more events. The queue
  // and both consumers keep working.
  void close() override;
  bool requiresLayout() const override { return false; }

  // Bound by a process that hosts browsers; nothing in the helper sets them.
  CefRefPtr<CefBrowser> forwardBrowser;
  bool forwardImmediately;

 protected:
  // log4cxx calls this under the appender's lock for each event that passed
  // the threshold and filters.
  void append(const spi::LoggingEventPtr& event, helpers::Pool& pool) override;

 private:
  // A deque: once the queue is full, dropping the oldest pair for each new
  // one costs the same as adding it.
  typedef std::deque<std::pair<std::string, std::string>> PendingLogs;

  // Adds a pair at the end, dropping the oldest beyond kMaxPendingLogs or
  // kMaxPendingBytes.
  void Enqueue(std::string level, std::string line);
  // Takes every pair out, leaving the queue empty.
  PendingLogs TakeAll();

  PendingLogs pendingLogs;
  size_t pendingBytes = 0;      // text bytes in pendingLogs
  std::mutex pendingLogsMutex;  // guards the two above; never held while
                                // a script runs, a message is sent or
                                // log4cxx is called
};

LOG4CXX_PTR_DEF(LogProxyAppender);

}  // namespace log4cxx

#endif  // SHARED_LOG_PROXY_APPENDER_H_
