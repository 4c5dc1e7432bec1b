/*
 * Finds the current user's running applications by matching the identifier in each bundle's
 * Info.plist against the one wanted. An instance is a snapshot holding the pid and start value of
 * its process, and the two together tell later whether that same process still runs. Activation is
 * only logged.
 */
#include "AppKit/NSRunningApplication.h"

#include <unistd.h>

#include <algorithm>
#include <map>

#include "macos/foundation.h"
#include "macos/processes.h"

NSRunningApplication::NSRunningApplication(pid_t pid, unsigned long long start,
                                           const std::string& bundleIdentifier,
                                           const std::string& bundlePath)
    : pid_(pid),
      start_(start),
      bundle_identifier_(new NSString(bundleIdentifier)),
      bundle_path_(new NSString(bundlePath)) {}

void NSRunningApplication::dealloc() {
  bundle_identifier_->release();
  bundle_path_->release();
  NSObject::dealloc();
}

NSArray* NSRunningApplication::runningApplicationsWithBundleIdentifier(
    const NSString* bundleIdentifier) {
  // A null identifier becomes an empty one, which answers an empty array below.
  const std::string wanted = bundleIdentifier ? bundleIdentifier->string() : "";
  std::vector<macos::ProcessRecord> matches;
  // No identifier names no application, not the bundles that lack one.
  if (wanted.empty()) return NSArray::arrayWithObjects({});
  // The list belongs to the user's session: another user's applications,
  // which root could see in the process table, are not in it.
  const uid_t user = geteuid();
  for (macos::ProcessRecord& record : macos::ProcessTable()) {
    if (record.uid != user) continue;
    const std::string bundle = macos::BundleOfExecutable(record.executable);
    // An executable that belongs to no bundle has no Info.plist to compare.
    if (bundle.empty()) continue;
    // Made anew for each process, so that an identifier from one bundle cannot carry over to the
    // next.
    std::map<std::string, std::string> info;
    if (!macos::ReadPropertyListStrings(bundle + "/Contents/Info.plist", &info)) continue;
    auto identifier = info.find("CFBundleIdentifier");
    if (identifier != info.end() && identifier->second == wanted) matches.push_back(record);
  }
  // Lowest start first, with the pid settling ties: pids 7, 9 and 8 with starts 50, 40 and 40 come
  // out as 8, 9, 7.
  std::stable_sort(matches.begin(), matches.end(),
                   [](const macos::ProcessRecord& a, const macos::ProcessRecord& b) {
                     return a.start != b.start ? a.start < b.start : a.pid < b.pid;
                   });
  std::vector<NSObject*> applications;
  for (const macos::ProcessRecord& record : matches) {
    applications.push_back(NSAutorelease(new NSRunningApplication(
        record.pid, record.start, wanted, macos::BundleOfExecutable(record.executable))));
  }
  return NSArray::arrayWithObjects(applications);
}

bool NSRunningApplication::isTerminated() const {
  macos::ProcessRecord now;
  // The system may give an ended process's pid to a new one; a different start exposes that. A
  // process that cannot be read counts as terminated too.
  return !macos::ReadProcess(pid_, &now) || now.start != start_;
}

// Sends nothing to the process: true means only that it was still running when checked.
bool NSRunningApplication::activateWithOptions(NSApplicationActivationOptions options) {
  if (isTerminated()) return false;
  macos::NSLog("Activating " + bundle_identifier_->string() + " (pid " + std::to_string(pid_) +
               ") with options " + std::to_string(options));
  return true;
}

std::string NSRunningApplication::description() const {
  return "<NSRunningApplication: " + bundle_identifier_->string() + " (pid " +
         std::to_string(pid_) + ")>";
}
