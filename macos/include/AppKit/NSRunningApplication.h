// Running applications: the processes of the calling user (its effective
// user id; the list belongs to the user's session) whose executable lies in
// an application bundle (X.app/Contents/MacOS/NAME), known by the
// CFBundleIdentifier of that bundle's Contents/Info.plist.
#ifndef MACOS_APPKIT_NSRUNNINGAPPLICATION_H_
#define MACOS_APPKIT_NSRUNNINGAPPLICATION_H_

#include <sys/types.h>

#include "Foundation/NSArray.h"

typedef NSUInteger NSApplicationActivationOptions;
enum : NSUInteger {
  NSApplicationActivateAllWindows = 1 << 0,
  NSApplicationActivateIgnoringOtherApps = 1 << 1,
};

class NSRunningApplication : public NSObject {
 public:
  NSRunningApplication(pid_t pid, unsigned long long start, const std::string& bundleIdentifier,
                       const std::string& bundlePath);

  // runningApplicationsWithBundleIdentifier: an autoreleased array of the
  // user's live processes with that identifier, oldest first (by start
  // time, then process id); empty when none runs or the identifier is nil
  // or empty.
  static NSArray* runningApplicationsWithBundleIdentifier(const NSString* bundleIdentifier);

  pid_t processIdentifier() const { return pid_; }
  NSString* bundleIdentifier() const { return bundle_identifier_; }
  // The bundle's path (bundleURL's path).
  NSString* bundlePath() const { return bundle_path_; }
  // The process has ended (or its id now names another process).
  bool isTerminated() const;

  // There is no window system to bring forward: writes the system-log line
  // "Activating BUNDLE_ID (pid PID) with options N"; answers false, writing
  // nothing, when the application has ended.
  bool activateWithOptions(NSApplicationActivationOptions options);

  std::string description() const override;

 protected:
  void dealloc() override;

 private:
  pid_t pid_;
  unsigned long long start_;
  NSString* bundle_identifier_;
  NSString* bundle_path_;
};

#endif  // MACOS_APPKIT_NSRUNNINGAPPLICATION_H_
