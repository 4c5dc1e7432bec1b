// The process list with application names, from the process table.
#include <map>
#include <string>

#include "Source/orv_update_delegate.h"
#include "macos/processes.h"

NSArray* ORVUpdateDelegate::getBSDProcessList() {
  std::vector<NSObject*> processes;
  for (const macos::ProcessRecord& record : macos::ProcessTable()) {
    NSDictionary* info = infoForPID(record.pid);
    NSString* name = info ? info->stringForKey("CFBundleName") : nullptr;
    processes.push_back(NSDictionary::dictionaryWithEntries({
        {"pname",
         name ? static_cast<NSObject*>(name) : NSString::stringWithFormat("%s", record.command)},
        {"pid", NSString::stringWithFormat("%d", record.pid)},
        {"uid", NSString::stringWithFormat("%d", record.uid)},
    }));
  }
  return NSArray::arrayWithObjects(processes);
}

NSDictionary* ORVUpdateDelegate::infoForPID(int pid) {
  // A process has a serial number when it runs an application's program.
  std::map<std::string, std::string> info;
  if (!macos::BundleInfoForProcess(pid, &info)) return nullptr;
  return NSDictionary::dictionaryWithStrings(info);
}
