// The install side, on the unzip thread: unpack beside the bundle, prove the
// update comes from the publisher, run its install script, start the
// launcher and end the application.
#include <string>
#include <vector>

#include "Source/orv_update_internal.h"
#include "shared/update_verifier.h"

namespace {

const char kUnpackFailedMessage[] = "Could not unpack the update";
const char kUnpackFailedReason[] = "Unzip failed, could not unpack the update.";

struct ToolRun {
  bool started = false;
  NSTaskTerminationReason reason = 0;
  int status = 0;

  // Status 0 or 1 (for unzip, 1 means warnings only) of a program that
  // exited; one that never started or was killed by a signal failed.
  bool succeeded() const { return started && reason == NSTaskTerminationReasonExit && status < 2; }
};

// Runs |path| with |arguments| and the inherited environment, and waits.
ToolRun RunTool(NSString* path, const std::vector<std::string>& arguments) {
  NSAutoreleasePool pool;
  NSTask* task = new NSTask();
  task->setLaunchPath(path);
  task->setArguments(NSArray::arrayWithStrings(arguments));
  ToolRun run;
  run.started = task->launch();
  if (run.started) {
    task->waitUntilExit();
    run.reason = task->terminationReason();
    run.status = task->terminationStatus();
  } else {
    orv_update::SystemLog("%@", task->launchError());
  }
  task->release();
  return run;
}

}  // namespace

void ORVUpdateDelegate::unzipFile(NSString* archivePath) {
  NSAutoreleasePool pool;
  NSString* bundle = orv_update::BundlePath();
  NSString* unpackFolder = orv_update::PathIn(orv_update::BundleFolder(), ".Updates");

  macos::NSLog("Removing .Updates folder if it exists");
  RunTool(NSStr("/bin/rm"), {"-rf", unpackFolder->string()});

  orv_update::SystemLog("Unzipping %@ to %@", archivePath, unpackFolder);
  ToolRun unzip = RunTool(NSStr("/usr/bin/unzip"),
                          {"-o", "-q", "-d", unpackFolder->string(), archivePath->string()});
  if (unzip.started) orv_update::SystemLog("Task status = %ld (%d)", unzip.reason, unzip.status);
  if (!unzip.succeeded()) {
    failUpdate(NSStr(kUnpackFailedMessage), NSStr(kUnpackFailedReason));
    return;
  }

  // Downloaded code never runs unchecked.
  orv::UpdateStatus check = orv::UpdateVerifier(publisherKey).Verify(unpackFolder->string());
  if (!check.ok()) {
    LOG4CXX_ERROR(logger, "The update is not the publisher's: " << check.message());
    failUpdate(NSStr(kUnpackFailedMessage), NSStr(kUnpackFailedReason));
    return;
  }

  ToolRun install =
      RunTool(orv_update::PathIn(unpackFolder, "updaterFolder/orv_silent_install"), {});
  if (install.started) {
    orv_update::SystemLog("Task status = %d (%d)", install.reason, install.status);
  }
  if (!install.succeeded()) {
    failUpdate(NSStr("Could not complete the update"), NSStr("update script execution failed"));
    return;
  }
  startLauncher(
      orv_update::PathIn(bundle, "Contents/Frameworks/Readiness.app/Contents/MacOS/Readiness"));
  exit(NSStr("success, done."));
}

void ORVUpdateDelegate::failUpdate(NSString* message, NSString* reason) {
  performSelectorOnMainThread(&ORVUpdateDelegate::showErrorDialog, message, true);
  updateSuccess = NO;
  updateComplete = YES;
  exit(reason);
}
