// CEF's logging: LOG(severity) streams that write one line per statement,
// tagged with the source file and line, when the minimum log level admits the
// severity. A statement below the minimum level formats nothing: its stream
// operands are not even evaluated.
//
//   LOG(INFO) << "loaded " << count;
//   LOG_IF(WARNING, failed) << "retrying";
//   VLOG(1) << "details";            // on when the minimum level is <= -1
//   DLOG(ERROR) << "debug builds only";
//
// Where lines go (stderr, a file, a forwarding sink) is set by the process's
// command line; see libcef/common/logging_internal.h.
#ifndef CEF_INCLUDE_BASE_CEF_LOGGING_H_
#define CEF_INCLUDE_BASE_CEF_LOGGING_H_

#include <ostream>
#include <sstream>

namespace cef {
namespace logging {

typedef int LogSeverity;
// Verbose levels are the negatives of VLOG's argument: VLOG(2) is -2.
const LogSeverity LOG_VERBOSE = -1;
const LogSeverity LOG_INFO = 0;
const LogSeverity LOG_WARNING = 1;
const LogSeverity LOG_ERROR = 2;
// FATAL is logged like the others; this layer never aborts the process.
const LogSeverity LOG_FATAL = 3;
const LogSeverity LOG_NUM_SEVERITIES = 4;

// The lowest severity that is written. Default LOG_INFO. A level of
// LOG_NUM_SEVERITIES or above disables logging; a negative level enables
// VLOG up to its magnitude. Safe from any thread.
int GetMinLogLevel();
void SetMinLogLevel(int level);

// True when a line of |severity| would be written now.
inline bool ShouldCreateLogMessage(LogSeverity severity) { return severity >= GetMinLogLevel(); }

// One log line. The text streamed into stream() is written when the object is
// destroyed, with |file| (reduced to its last path component) and |line|.
// Callers that log from a file name of their own construct it directly.
class LogMessage {
 public:
  LogMessage(const char* file, int line, LogSeverity severity);
  ~LogMessage();
  LogMessage(const LogMessage&) = delete;
  LogMessage& operator=(const LogMessage&) = delete;

  std::ostream& stream() { return *stream_; }

 private:
  const char* file_;
  int line_;
  LogSeverity severity_;
  std::ostringstream* stream_;  // a reused one, in a fresh stream's state
};

// Turns "stream << ..." into a void expression for the ?: in LAZY_STREAM.
class LogMessageVoidify {
 public:
  void operator&(std::ostream&) {}
};

}  // namespace logging
}  // namespace cef

#define LAZY_STREAM(stream, condition) \
  !(condition) ? (void)0 : ::cef::logging::LogMessageVoidify() & (stream)

#define LOG_IS_ON(severity) (::cef::logging::ShouldCreateLogMessage(::cef::logging::LOG_##severity))
#define VLOG_IS_ON(verbose_level) (::cef::logging::ShouldCreateLogMessage(-(verbose_level)))

#define LOG_STREAM(severity) \
  ::cef::logging::LogMessage(__FILE__, __LINE__, ::cef::logging::LOG_##severity).stream()

#define LOG(severity) LAZY_STREAM(LOG_STREAM(severity), LOG_IS_ON(severity))
#define LOG_IF(severity, condition) \
  LAZY_STREAM(LOG_STREAM(severity), LOG_IS_ON(severity) && (condition))

#define VLOG(verbose_level)                                                              \
  LAZY_STREAM(::cef::logging::LogMessage(__FILE__, __LINE__, -(verbose_level)).stream(), \
              VLOG_IS_ON(verbose_level))

#ifdef NDEBUG
#define DCHECK_IS_ON() false
#else
#define DCHECK_IS_ON() true
#endif
#define DLOG(severity) LOG_IF(severity, DCHECK_IS_ON())

#endif  // CEF_INCLUDE_BASE_CEF_LOGGING_H_
