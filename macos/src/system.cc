/*
 * Answers questions about the machine, the environment and the current user, and writes log lines.
 * The memory, version, host and user queries give 0 or an empty string when the system has no
 * answer. The log handler is shared by its setter and NSLog, which both hold one mutex while they
 * use it.
 */
#include <pwd.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>

#include "macos/foundation.h"

extern char** environ;

namespace macos {

uint64_t PhysicalMemory() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  // Both factors are widened first, so the product cannot overflow where long has 32 bits.
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size);
}

std::map<std::string, std::string> ProcessEnvironment() {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const size_t equals = text.find('=');
    if (equals != std::string::npos)
      variables.emplace(text.substr(0, equals), text.substr(equals + 1));
  }
  return variables;
}

std::string SystemProductVersion() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, 11, "VERSION_ID=") != 0) continue;
    std::string value = line.substr(11);
    // A quoted "22.04" becomes 22.04. The length check keeps a lone quote from counting as both
    // ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return value;
  }
  return "";
}

std::string HostLocalizedName() {
  char name[256] = {};
  // The last byte stays zero, since a truncated name may come back unterminated.
  if (gethostname(name, sizeof(name) - 1) != 0) return "";
  return name;
}

std::string UserName() {
  struct passwd entry;
  struct passwd* found = nullptr;
  char buffer[4096];
  // A user without an entry gives a return of 0 with found null, so both are tested.
  if (getpwuid_r(geteuid(), &entry, buffer, sizeof(buffer), &found) != 0 || !found) {
    return "";
  }
  return found->pw_name;
}

namespace {

std::mutex& SystemLogMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void(const std::string&)>& SystemLogHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

}  // namespace

void SetSystemLogHandler(std::function<void(const std::string& text)> handler) {
  std::lock_guard<std::mutex> lock(SystemLogMutex());
  SystemLogHandler() = std::move(handler);
}

void NSLog(const std::string& text) {
  std::lock_guard<std::mutex> lock(SystemLogMutex());
  if (SystemLogHandler()) {
    // The handler runs with the mutex held, and that mutex is not recursive: a handler must not
    // call NSLog or SetSystemLogHandler.
    SystemLogHandler()(text);
    return;
  }
  timeval now;
  gettimeofday(&now, nullptr);
  tm local;
  localtime_r(&now.tv_sec, &local);
  char stamp[32];
  std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &local);
  char name[64] = {};
  std::ifstream("/proc/self/comm").getline(name, sizeof(name));
  std::fprintf(stderr, "%s.%03d %s[%d] %s\n", stamp, static_cast<int>(now.tv_usec / 1000), name,
               static_cast<int>(getpid()), text.c_str());
}

}  // namespace macos
