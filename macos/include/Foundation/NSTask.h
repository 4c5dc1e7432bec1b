// A child process: a program started with arguments and the parent's
// environment, or the one set (posix_spawn), which can be waited for. It reads /dev/null as
// its standard input and has no controlling terminal (a session of its own).
//
// Where macOS raises an exception because a task cannot start, launch()
// answers false and launchError() describes why; nothing is thrown.
#ifndef MACOS_FOUNDATION_NSTASK_H_
#define MACOS_FOUNDATION_NSTASK_H_

#include <sys/types.h>

#include <functional>
#include <string>

#include "Foundation/NSArray.h"

typedef NSInteger NSTaskTerminationReason;
enum : NSInteger {
  NSTaskTerminationReasonExit = 1,
  NSTaskTerminationReasonUncaughtSignal = 2,
};

class NSTask : public NSObject {
 public:
  NSTask();

  // launchedTaskWithLaunchPath:arguments: an autoreleased task, launched;
  // check launchError() when it matters whether it started. The programs
  // start with it what they leave running (startedAlone() is true).
  static NSTask* launchedTaskWithLaunchPath(const NSString* path, NSArray* arguments);
  // Made by launchedTaskWithLaunchPath:arguments:, so the launch observer
  // can tell a program started and left alone from a tool run and waited for.
  bool startedAlone() const { return started_alone_; }

  NSString* launchPath() const { return launch_path_; }
  void setLaunchPath(const NSString* path);
  // Strings only; anything else in the array counts as its description.
  NSArray* arguments() const { return arguments_; }
  void setArguments(NSArray* arguments);
  // The program's whole environment, names to string values; nil (the
  // default) passes the parent's.
  NSDictionary* environment() const { return environment_; }
  void setEnvironment(NSDictionary* environment);

  // launch: starts the program at launchPath, not searched in PATH, with
  // the arguments after it. Answers false, with launchError() set, when
  // there is no launch path or the program cannot start (missing, not
  // executable, not a program). A second launch answers false with
  // launchError() "task already launched" and leaves the first process be.
  // A task released before anyone waits for it leaves its process running;
  // its end is then collected by no one.
  bool launch();
  // "" after a successful launch; else a description that names the path.
  const std::string& launchError() const { return launch_error_; }

  pid_t processIdentifier() const { return pid_; }
  // Launched and not yet seen to end.
  bool isRunning();
  // Blocks until the process has ended; returns at once when it never
  // started or has been waited for.
  void waitUntilExit();
  // After the end: the exit status, or the number of the signal that ended
  // the process. 0 before. A process whose end could only be seen, not
  // learned (its status was collected elsewhere, e.g. with SIGCHLD ignored),
  // failed: it exited with kUnknownTerminationStatus.
  int terminationStatus() const { return termination_status_; }
  static constexpr int kUnknownTerminationStatus = 255;
  // After the end: NSTaskTerminationReasonExit or
  // NSTaskTerminationReasonUncaughtSignal. 0 before.
  NSTaskTerminationReason terminationReason() const { return termination_reason_; }

  // Observers for a program that prints what its tasks do; each runs on the
  // thread that launched or waited. Empty functions remove them.
  static void setLaunchObserver(std::function<void(NSTask*)> observer);
  static void setTerminationObserver(std::function<void(NSTask*)> observer);

 protected:
  void dealloc() override;

 private:
  void Ended(int wait_status);
  void EndedUnknown();
  NSString* launch_path_ = nullptr;
  NSArray* arguments_ = nullptr;
  NSDictionary* environment_ = nullptr;
  std::string launch_error_;
  pid_t pid_ = 0;
  bool launched_ = false;
  bool started_alone_ = false;
  bool ended_ = false;
  int termination_status_ = 0;
  NSTaskTerminationReason termination_reason_ = 0;
};

#endif  // MACOS_FOUNDATION_NSTASK_H_
