/*
 * Builds process records from /proc and finds the Info.plist strings of a process's bundle. The
 * table comes from listing the numeric entries and reading them one by one; the bundle lookup
 * reads a single record the same way. Processes can exit at any moment, so a failed read counts as
 * no such process.
 */
#include "macos/processes.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "macos/foundation.h"

namespace macos {
namespace {

std::string ProcPath(pid_t pid, const char* entry) {
  return "/proc/" + std::to_string(pid) + "/" + entry;
}

// State and start time from /proc/PID/stat. The command name in it may hold
// spaces and parentheses, so the fields are counted after its last ')'.
bool ReadStat(pid_t pid, char* state, unsigned long long* start) {
  std::ifstream in(ProcPath(pid, "stat"));
  std::string line;
  if (!std::getline(in, line)) return false;
  // In "42 (a) b) S 1" the text after the last ')' is " S 1", so the first field read from it is
  // number 3.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  // Field 3 is the state, field 22 the start time.
  for (int number = 3; number <= 22 && fields >> field; ++number) {
    if (number == 3) *state = field.empty() ? '?' : field[0];
    if (number == 22) {
      *start = std::strtoull(field.c_str(), nullptr, 10);
      return true;
    }
  }
  return false;
}

}  // namespace

bool ReadProcess(pid_t pid, ProcessRecord* record) {
  char state = '?';
  ProcessRecord found;
  found.pid = pid;
  // Zombies and dead processes count as absent. *record is written only at the end, so a failure
  // leaves it untouched.
  if (!ReadStat(pid, &state, &found.start) || state == 'Z' || state == 'X') return false;
  struct stat info;
  if (stat(ProcPath(pid, "").c_str(), &info) != 0) return false;
  found.uid = info.st_uid;
  std::ifstream comm(ProcPath(pid, "comm"));
  std::getline(comm, found.command);
  char buffer[PATH_MAX];
  // readlink adds no terminating zero, hence the assign by length. When the link cannot be read,
  // as for a kernel thread, the record is still returned, with no executable set.
  const ssize_t length = readlink(ProcPath(pid, "exe").c_str(), buffer, sizeof(buffer) - 1);
  if (length > 0) found.executable.assign(buffer, static_cast<size_t>(length));
  *record = std::move(found);
  return true;
}

std::vector<ProcessRecord> ProcessTable() {
  std::vector<pid_t> pids;
  if (DIR* proc = opendir("/proc")) {
    while (const dirent* entry = readdir(proc)) {
      char* end = nullptr;
      const long pid = std::strtol(entry->d_name, &end, 10);
      // "self" stops the parse at its first letter and is dropped; "123" is read to its end.
      if (*end == '\0' && pid > 0) pids.push_back(static_cast<pid_t>(pid));
    }
    closedir(proc);
  }
  std::sort(pids.begin(), pids.end());
  std::vector<ProcessRecord> table;
  for (pid_t pid : pids) {
    ProcessRecord record;
    // A process that exited since the listing is left out.
    if (ReadProcess(pid, &record)) table.push_back(std::move(record));
  }
  return table;
}

bool BundleInfoForProcess(pid_t pid, std::map<std::string, std::string>* info) {
  ProcessRecord record;
  if (!ReadProcess(pid, &record)) return false;
  const std::string bundle = BundleOfExecutable(record.executable);
  if (bundle.empty()) return false;
  return ReadPropertyListStrings(bundle + "/Contents/Info.plist", info);
}

}  // namespace macos
