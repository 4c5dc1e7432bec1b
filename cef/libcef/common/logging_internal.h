// Process-wide controls of CEF's logging that the layer itself and tests use:
// command-line set-up, a forwarding sink and line capture for tests.
#ifndef CEF_LIBCEF_COMMON_LOGGING_INTERNAL_H_
#define CEF_LIBCEF_COMMON_LOGGING_INTERNAL_H_

#include <functional>
#include <string>
#include <vector>

namespace cef_internal {

// Reads CEF's logging switches from a process command line:
//   --enable-logging[=stderr]  write to stderr (the default destination)
//   --log-file=PATH            append to PATH instead, unless
//                              --enable-logging=stderr is also given
//   --log-severity=verbose|info|warning|error|disable   minimum level
//   --v=N                      also admit VLOG(N) and below
// Unknown arguments are ignored. Returns false when the log file cannot be
// opened; lines then go to stderr.
bool InitLoggingFromCommandLine(int argc, const char* const* argv);

// Appends a severity's name as line headers show it: "INFO", "WARNING",
// "ERROR", "FATAL", "VERBOSE2" for VLOG(2), "UNKNOWN" past FATAL.
void AppendSeverityName(int severity, std::string* out);

// Receives every written line: its severity, the source file's last path
// component, the line number and the message without the line header.
// Called on the logging thread, outside the logging lock, so a sink may log.
using LogSink =
    std::function<void(int severity, const char* file, int line, const std::string& message)>;
// Replaces the sink; an empty function removes it.
void SetLogSink(LogSink sink);

struct CapturedLogLine {
  int severity;
  std::string file;  // last path component
  int line;
  std::string message;
};

// Collects every line written while it lives (lines still go to their
// destination). Captures nest: each sees the lines of its own lifetime.
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

  std::vector<CapturedLogLine> lines() const;
  // The messages only, in order.
  std::vector<std::string> messages() const;

 private:
  friend struct LogState;
  std::vector<CapturedLogLine> lines_;  // guarded by the logging lock
};

}  // namespace cef_internal

#endif  // CEF_LIBCEF_COMMON_LOGGING_INTERNAL_H_
