/*
 * Hides the launcher and leaves the waiting to a second thread, so the main run loop stays free
 * while the Installer is open. That thread asks for the Installer by bundle identifier until none
 * is found. Only then does it start the browser, and after that it ends the launcher.
 */
#include "Readiness/AppDelegate.h"

#include <chrono>
#include <thread>

namespace {

const char kInstallerBundleIdentifier[] = "com.apple.installer";
constexpr std::chrono::milliseconds kInstallerPollInterval(500);

}  // namespace

void AppDelegate::applicationDidFinishLaunching(NSNotification*) {
  NSApp()->hide(this);
  NSThread::detachNewThreadSelector(&AppDelegate::hideUntilInstallerIsFinished, this,
                                    static_cast<NSObject*>(nullptr));
}

void AppDelegate::hideUntilInstallerIsFinished(NSObject*) {
  NSAutoreleasePool pool;
  while (isAppWithSignatureRunning(NSStr(kInstallerBundleIdentifier))) {
    std::this_thread::sleep_for(kInstallerPollInterval);
  }
  launchTessary();
  NSApp()->terminate(this);
}

BOOL AppDelegate::isAppWithSignatureRunning(NSString* signature) {
  // Drained on each poll; the caller's pool lasts for the whole wait and would gather objects
  // every half second.
  NSAutoreleasePool pool;
  NSArray* running = NSRunningApplication::runningApplicationsWithBundleIdentifier(signature);
  const NSUInteger count = running->count();
  if (!alreadyActivatedInstaller && count != 0) {
    static_cast<NSRunningApplication*>(running->objectAtIndex(0))
        ->activateWithOptions(NSApplicationActivateAllWindows);
  }
  // Set whether or not one was found, so later polls never pull the Installer in front of the
  // user's other windows again.
  alreadyActivatedInstaller = YES;
  return count != 0;
}

void AppDelegate::launchTessary() {
  NSString* folder = NSStr(macos::MainBundlePath())->stringByDeletingLastPathComponent();
  // From X.app/Contents/Frameworks/Readiness.app the folder is X.app/Contents/Frameworks, so this
  // leads to X.app/Contents/MacOS/ORVTessary.
  NSString* path = folder->stringByAppendingPathComponent(NSStr("../MacOS/ORVTessary"));
  NSTask* task = NSTask::launchedTaskWithLaunchPath(
      path, NSArray::arrayWithStrings({"--orv-readiness", "--enable-logging=stderr", "--v=1"}));
  // Where macOS raises, the task answers its failure as a value.
  if (!task->launchError().empty()) {
    macos::NSLog(NSString::stringWithFormat("%@", NSStr(task->launchError()))->string());
  }
}
