#include "include/base/cef_logging.h"

#include <pthread.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "libcef/common/logging_internal.h"

namespace cef_internal {

// Everything that decides where a formatted line goes.
struct LogState {
  std::mutex mutex;
  FILE* file = nullptr;  // null: stderr
  LogSink sink;
  std::vector<ScopedLogCapture*> captures;

  static LogState& Get() {
    // Never destroyed: lines may be logged during static destruction.
    static LogState* state = new LogState;
    return *state;
  }

  static void Capture(ScopedLogCapture* capture, const CapturedLogLine& line) {
    capture->lines_.push_back(line);
  }
  static const std::vector<CapturedLogLine>& Lines(
      const ScopedLogCapture* capture) {
    return capture->lines_;
  }
};

}  // namespace cef_internal

namespace cef {
namespace logging {
namespace {

std::atomic<int> g_min_log_level{LOG_INFO};

const char* BaseName(const char* file) {
  const char* slash = std::strrchr(file, '/');
  return slash ? slash + 1 : file;
}

// "INFO", "ERROR", ... or "VERBOSE2" for VLOG(2).
std::string SeverityName(LogSeverity severity) {
  static const char* const kNames[] = {"INFO", "WARNING", "ERROR", "FATAL"};
  if (severity < 0) return "VERBOSE" + std::to_string(-severity);
  if (severity < LOG_NUM_SEVERITIES) return kNames[severity];
  return "UNKNOWN";
}

// The process id for line headers, asked of the kernel once per process (a
// system call per line would cost as much as the rest of the line); a
// forked child asks again.
std::atomic<pid_t> g_process_id{0};

pid_t ProcessId() {
  static const bool refreshed_after_fork = [] {
    pthread_atfork(nullptr, nullptr, [] { g_process_id.store(0); });
    return true;
  }();
  (void)refreshed_after_fork;
  pid_t pid = g_process_id.load(std::memory_order_relaxed);
  if (pid == 0) {
    pid = getpid();
    g_process_id.store(pid, std::memory_order_relaxed);
  }
  return pid;
}

// Chromium's line header: [pid:tid:MMDD/HHMMSS.mmm:SEVERITY:file(line)]
std::string Header(LogSeverity severity, const char* file, int line) {
  timeval now;
  gettimeofday(&now, nullptr);
  tm local;
  localtime_r(&now.tv_sec, &local);
  // One formatting call for the fixed-size part: a line's header costs as
  // much as its message otherwise.
  char prefix[96];
  std::snprintf(prefix, sizeof(prefix), "[%d:%lu:%02d%02d/%02d%02d%02d.%03d:%s:",
                static_cast<int>(ProcessId()),
                static_cast<unsigned long>(pthread_self()) & 0xffffffffUL,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, static_cast<int>(now.tv_usec / 1000),
                SeverityName(severity).c_str());
  std::string header = prefix;
  header += file;
  header += '(';
  header += std::to_string(line);
  header += ")] ";
  return header;
}

}  // namespace

int GetMinLogLevel() { return g_min_log_level.load(); }

void SetMinLogLevel(int level) { g_min_log_level.store(level); }

LogMessage::LogMessage(const char* file, int line, LogSeverity severity)
    : file_(BaseName(file)), line_(line), severity_(severity) {}

LogMessage::~LogMessage() {
  if (!ShouldCreateLogMessage(severity_)) return;
  std::string message = stream_.str();
  std::string text = Header(severity_, file_, line_) + message + "\n";
  cef_internal::CapturedLogLine captured{severity_, file_, line_, message};

  auto& state = cef_internal::LogState::Get();
  cef_internal::LogSink sink;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    FILE* out = state.file ? state.file : stderr;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
    for (auto* capture : state.captures)
      cef_internal::LogState::Capture(capture, captured);
    sink = state.sink;
  }
  if (sink) sink(severity_, file_, line_, message);
}

}  // namespace logging
}  // namespace cef

namespace cef_internal {
namespace {

// The value of "--name=value" or "--name"; false when |arg| is another switch.
bool SwitchValue(const std::string& arg, const std::string& name,
                 std::string* value) {
  const std::string prefix = "--" + name;
  if (arg.compare(0, prefix.size(), prefix) != 0) return false;
  if (arg.size() == prefix.size()) {
    value->clear();
    return true;
  }
  if (arg[prefix.size()] != '=') return false;
  *value = arg.substr(prefix.size() + 1);
  return true;
}

}  // namespace

bool InitLoggingFromCommandLine(int argc, const char* const* argv) {
  using namespace cef::logging;
  bool to_stderr = false;
  bool disabled = false;
  std::string log_file;
  int min_level = LOG_INFO;
  int vlog = 0;
  for (int i = 1; i < argc; ++i) {
    std::string value;
    const std::string arg = argv[i];
    if (SwitchValue(arg, "enable-logging", &value)) {
      to_stderr = value.empty() || value == "stderr";
    } else if (SwitchValue(arg, "log-file", &value)) {
      log_file = value;
    } else if (SwitchValue(arg, "log-severity", &value)) {
      if (value == "verbose") min_level = LOG_VERBOSE;
      else if (value == "info") min_level = LOG_INFO;
      else if (value == "warning") min_level = LOG_WARNING;
      else if (value == "error") min_level = LOG_ERROR;
      else if (value == "disable") disabled = true;
    } else if (SwitchValue(arg, "v", &value)) {
      vlog = std::max(0, std::atoi(value.c_str()));
    }
  }
  // Disabled means no line is even formatted.
  if (vlog > 0) min_level = std::min(min_level, -vlog);
  SetMinLogLevel(disabled ? LOG_NUM_SEVERITIES : min_level);

  FILE* file = nullptr;
  bool ok = true;
  if (!log_file.empty() && !to_stderr) {
    file = std::fopen(log_file.c_str(), "a");
    ok = file != nullptr;
  }
  auto& state = LogState::Get();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.file) std::fclose(state.file);
  state.file = file;
  return ok;
}

void SetLogSink(LogSink sink) {
  auto& state = LogState::Get();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.sink = std::move(sink);
}

ScopedLogCapture::ScopedLogCapture() {
  auto& state = LogState::Get();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.captures.push_back(this);
}

ScopedLogCapture::~ScopedLogCapture() {
  auto& state = LogState::Get();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto& list = state.captures;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::vector<CapturedLogLine> ScopedLogCapture::lines() const {
  auto& state = LogState::Get();
  std::lock_guard<std::mutex> lock(state.mutex);
  return LogState::Lines(this);
}

std::vector<std::string> ScopedLogCapture::messages() const {
  std::vector<std::string> result;
  for (const auto& line : lines()) result.push_back(line.message);
  return result;
}

}  // namespace cef_internal
