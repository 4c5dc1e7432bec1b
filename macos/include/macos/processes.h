// The machine's process table, as the programs ask the kernel for it on
// macOS; here read from /proc.
#ifndef MACOS_PROCESSES_H_
#define MACOS_PROCESSES_H_

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace macos {

struct ProcessRecord {
  pid_t pid = 0;
  uid_t uid = 0;                 // the effective user, owner of the process
  std::string command;           // the kernel's short command name
  std::string executable;        // "" when it cannot be read (another user's process)
  unsigned long long start = 0;  // start time in clock ticks since boot
};

// Every live process (zombies left out) in ascending process id order.
// Processes that end while the table is read are left out.
std::vector<ProcessRecord> ProcessTable();

// The record of one live process; false when there is none (a zombie
// counts as ended).
bool ReadProcess(pid_t pid, ProcessRecord* record);

// The string values of the Info.plist of the bundle that holds the
// process's executable; false when the process is gone, its executable
// lies in no bundle, or the bundle has no readable Info.plist.
bool BundleInfoForProcess(pid_t pid, std::map<std::string, std::string>* info);

}  // namespace macos

#endif  // MACOS_PROCESSES_H_
