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
#include <locale>
#include <mutex>
#include <sstream>

#include "libcef/common/logging_internal.h"

namespace cef_internal {

// Everything that decides where a formatted line goes.
struct LogState {
  std::mutex mutex;
  FILE* file = nullptr;  // null: stderr
  LogSink sink;
  std::vector<ScopedLogCapture*> captures;
  // Streams of written lines, kept for the next ones: a new stream looks up
  // its locale's facets, which costs as much as formatting a short line.
  std::vector<std::ostringstream*> spare_streams;

  static LogState& Get() {
    // Never destroyed: lines may be logged during static destruction.
    static LogState* state = new LogState;
    return *state;
  }

  static void Capture(ScopedLogCapture* capture, const CapturedLogLine& line) {
    capture->lines_.push_back(line);
  }
  static const std::vector<CapturedLogLine>& Lines(const ScopedLogCapture* capture) {
    return capture->lines_;
  }
};

void AppendSeverityName(int severity, std::string* out) {
  static const char* const kNames[] = {"INFO", "WARNING", "ERROR", "FATAL"};
  if (severity < 0) {
    *out += "VERBOSE";
    *out += std::to_string(-severity);
  } else {
    *out += severity < cef::logging::LOG_NUM_SEVERITIES ? kNames[severity] : "UNKNOWN";
  }
}

}  // namespace cef_internal

namespace cef {
namespace logging {
namespace {

std::atomic<int> g_min_log_level{LOG_INFO};

const char* BaseName(const char* file) {
  const char* slash = std::strrchr(file, '/');
  return slash ? slash + 1 : file;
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

// The local time of |seconds|, worked out once per second on each thread:
// localtime_r takes the time zone's lock and computes the calendar anew.
const tm& LocalTime(time_t seconds) {
  thread_local time_t cached_seconds = -1;
  thread_local tm local;
  if (seconds != cached_seconds) {
    localtime_r(&seconds, &local);
    cached_seconds = seconds;
  }
  return local;
}

// Writes |value| in decimal, zero-padded to at least |width| digits, at
// |out|; returns the position behind it. printf's parsing of its format
// would cost more than the rest of a short line.
char* PutDecimal(unsigned long value, int width, char* out) {
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count < width) digits[count++] = '0';
  while (count > 0) *out++ = digits[--count];
  return out;
}

// Appends Chromium's line header: [pid:tid:MMDD/HHMMSS.mmm:SEVERITY:file(line)]
void AppendHeader(LogSeverity severity, const char* file, int line, std::string* out) {
  timeval now;
  gettimeofday(&now, nullptr);
  const tm& local = LocalTime(now.tv_sec);
  char fixed[64];  // 10 digits of pid, 10 of tid, 18 of time, punctuation
  char* end = fixed;
  *end++ = '[';
  end = PutDecimal(static_cast<unsigned long>(ProcessId()), 1, end);
  *end++ = ':';
  end = PutDecimal(static_cast<unsigned long>(pthread_self()) & 0xffffffffUL, 1, end);
  *end++ = ':';
  end = PutDecimal(local.tm_mon + 1, 2, end);
  end = PutDecimal(local.tm_mday, 2, end);
  *end++ = '/';
  end = PutDecimal(local.tm_hour, 2, end);
  end = PutDecimal(local.tm_min, 2, end);
  end = PutDecimal(local.tm_sec, 2, end);
  *end++ = '.';
  end = PutDecimal(now.tv_usec / 1000, 3, end);
  *end++ = ':';
  out->append(fixed, end - fixed);
  cef_internal::AppendSeverityName(severity, out);
  *out += ':';
  *out += file;
  *out += '(';
  *out += std::to_string(line);
  *out += ")] ";
}

// A stream whose line was longer than this is freed rather than kept, so
// that a long line's buffer is not held; so are streams beyond the count.
const size_t kMaxSpareStreamText = 4096;
const size_t kMaxSpareStreams = 16;

std::ostringstream* TakeStream() {
  auto& state = cef_internal::LogState::Get();
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.spare_streams.empty()) {
      std::ostringstream* stream = state.spare_streams.back();
      state.spare_streams.pop_back();
      return stream;
    }
  }
  return new std::ostringstream;
}

// Keeps |stream|, whose text was |text_size| bytes, for a later line in the
// state of a new one: empty, good, default format and the global locale.
void GiveBackStream(std::ostringstream* stream, size_t text_size) {
  if (text_size <= kMaxSpareStreamText && stream->getloc() == std::locale()) {
    stream->str(std::string());  // keeps the buffer's capacity
    stream->clear();
    stream->flags(std::ios_base::skipws | std::ios_base::dec);
    stream->width(0);
    stream->precision(6);
    stream->fill(' ');
    auto& state = cef_internal::LogState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.spare_streams.size() < kMaxSpareStreams) {
      state.spare_streams.push_back(stream);
      return;
    }
  }
  delete stream;
}

// Room for a header with a file name of usual length: the line is built in
// one allocation.
const size_t kHeaderReserve = 128;

}  // namespace

int GetMinLogLevel() { return g_min_log_level.load(); }

void SetMinLogLevel(int level) { g_min_log_level.store(level); }

LogMessage::LogMessage(const char* file, int line, LogSeverity severity)
    : file_(BaseName(file)), line_(line), severity_(severity), stream_(TakeStream()) {}

LogMessage::~LogMessage() {
  const std::string message = stream_->str();
  GiveBackStream(stream_, message.size());
  if (!ShouldCreateLogMessage(severity_)) return;
  std::string text;
  text.reserve(kHeaderReserve + message.size());
  AppendHeader(severity_, file_, line_, &text);
  text += message;
  text += '\n';

  auto& state = cef_internal::LogState::Get();
  cef_internal::LogSink sink;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    FILE* out = state.file ? state.file : stderr;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
    if (!state.captures.empty()) {
      const cef_internal::CapturedLogLine captured{severity_, file_, line_, message};
      for (auto* capture : state.captures) cef_internal::LogState::Capture(capture, captured);
    }
    sink = state.sink;
  }
  if (sink) sink(severity_, file_, line_, message);
}

}  // namespace logging
}  // namespace cef

namespace cef_internal {
namespace {

// The value of "--name=value" or "--name"; false when |arg| is another switch.
bool SwitchValue(const std::string& arg, const std::string& name, std::string* value) {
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
      if (value == "verbose")
        min_level = LOG_VERBOSE;
      else if (value == "info")
        min_level = LOG_INFO;
      else if (value == "warning")
        min_level = LOG_WARNING;
      else if (value == "error")
        min_level = LOG_ERROR;
      else if (value == "disable")
        disabled = true;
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
