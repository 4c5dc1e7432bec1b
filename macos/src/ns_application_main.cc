/*
 * Announces the launch, first to the delegate and then to observers, and runs the main loop until
 * the application is terminated or the loop reports false.
 */
#include "AppKit/NSApplicationMain.h"

#include <chrono>

#include "Foundation/NSThread.h"

const char* const NSApplicationDidFinishLaunchingNotification =
    "NSApplicationDidFinishLaunchingNotification";

int NSApplicationMain(int /*argc*/, const char** /*argv*/) {
  NSApplication* application = NSApp();
  {
    // This pool frees the launch objects before the loop starts, not at process end.
    NSAutoreleasePool pool;
    NSNotification* launched = NSNotification::notificationWithName(
        NSApplicationDidFinishLaunchingNotification, application);
    if (auto* delegate = dynamic_cast<NSApplicationDelegate*>(application->delegate())) {
      delegate->applicationDidFinishLaunching(launched);
    }
    NSNotificationCenter::defaultCenter()->postNotification(launched);
  }
  NSRunLoop* loop = NSRunLoop::mainRunLoop();
  while (!application->isTerminated()) {
    // The hour only bounds one wait; the loop then checks for termination and goes on.
    if (!loop->runUntil(std::chrono::steady_clock::now() + std::chrono::hours(1))) break;
  }
  return 0;
}
