/*
 * Sets up the update delegate, accepts download requests and holds the alert, path and shutdown
 * helpers that the later steps share. A request first claims the updating flag, then returns the
 * main window to its normal state and resets the progress counters, and last starts the transfer
 * thread. One of the two init methods has to run before that, since they store the publisher key
 * and register the target that progress is sent to.
 */
#include "Source/orv_update_delegate.h"

#include "Foundation/NSDistributedNotificationCenter.h"
#include "Source/orv_update_application.h"
#include "Source/orv_update_internal.h"
#include "shared/url_passwords.h"

log4cxx::LoggerPtr ORVUpdateDelegate::logger =
    log4cxx::Logger::getLogger("com.orv.sb.ORVUpdateMac");

namespace {

const char* const kObservedNotifications[] = {
    "ORV_TESSARY_STARTING_UPDATE",
    "ORV_TESSARY_UPDATE_FAILED",
    "ORV_TESSARY_UPDATE_COMPLETE",
};

}  // namespace

namespace orv_update {

NSString* BundlePath() { return NSStr(macos::MainBundlePath()); }

NSString* BundleFolder() { return BundlePath()->stringByDeletingLastPathComponent(); }

NSString* PathIn(NSString* base, const char* relative) {
  return base->stringByAppendingPathComponent(NSStr(relative));
}

void RunAlert(NSString* message, NSString* informative, NSString* button) {
  macos::scoped_nsobject<NSAlert> alert(new NSAlert());
  alert->setMessageText(message);
  alert->addButtonWithTitle(button);
  alert->setInformativeText(informative);
  // Blocks until the button is pressed, so whatever the caller does next waits for the user.
  alert->runModal();
}

}  // namespace orv_update

ORVUpdateDelegate* ORVUpdateDelegate::init() {
  return initWithPublisherKey(orv::BuiltInPublisherKey());
}

ORVUpdateDelegate* ORVUpdateDelegate::initWithPublisherKey(const orv::PublisherKey& key) {
  publisherKey = key;
  NSDistributedNotificationCenter* center = NSDistributedNotificationCenter::defaultCenter();
  for (const char* name : kObservedNotifications) {
    // The null object accepts the notification from any sender, so the handler itself must pick
    // out those meant for this bundle.
    center->addObserver(this, &ORVUpdateDelegate::autoUpdaterNotification, name, nullptr);
  }
  orv_update::SetUpdateTarget(this);
  return this;
}

void ORVUpdateDelegate::dealloc() {
  // Observers and the update target are not retained: neither may outlive
  // the delegate.
  NSDistributedNotificationCenter::defaultCenter()->removeObserver(this);
  // Clears the target only if it is still this delegate; a newer one that has taken its place
  // stays registered.
  orv_update::ForgetUpdateTarget(this);
  NSObject::dealloc();
}

int ORVUpdateDelegate::downloadUpdate(NSString* url) {
  // Sets the flag and reads its old value in one atomic step, so of two competing calls only one
  // sees false and goes on.
  if (updating.exchange(true)) {
    LOG4CXX_WARN(logger, "An update is already running; not downloading "
                             << HideUrlPasswords(url ? url->string() : std::string()));
    // The same value as for an accepted request, so the result does not tell the caller which
    // happened.
    return 3;
  }
  NSApplication* application = NSApp();
  NSWindow* mainWindow = application->mainWindow();
  if (mainWindow && mainWindow->contentView()) {
    mainWindow->contentView()->exitFullScreenModeWithOptions(nullptr);
  }
  application->setPresentationOptions(NSApplicationPresentationDefault);
  // A main window left at a raised level would stay above the progress window.
  if (mainWindow) mainWindow->setLevel(CGWindowLevelForKey(kCGNormalWindowLevelKey));
  auto* progress = dynamic_cast<ORVDownloadProgressApplication*>(application);
  if (progress && progress->downloadProgressWindow()) {
    progress->downloadProgressWindow()->makeKeyAndOrderFront(this);
  }
  // Before the download thread exists, so no lock is needed.
  orv_update::ResetProgress();
  updateComplete = NO;
  NSThread::detachNewThreadSelector(&ORVUpdateDelegate::local_download, this, url);
  return 3;
}

void ORVUpdateDelegate::showErrorDialog(NSString* message) {
  // The message is data: "%" and "%@" in it show as they are.
  orv_update::RunAlert(NSStr("Error"), NSString::stringWithFormat("%@", message), NSStr("Quit"));
  NSApp()->terminate(this);
}

void ORVUpdateDelegate::exit(NSString* reason) {
  LOG4CXX_DEBUG(logger, "Exit called for: " << (reason ? reason->string() : std::string()));
  NSApp()->terminate(this);
}

void ORVUpdateDelegate::startLauncher(NSString* path) {
  NSTask* task = NSTask::launchedTaskWithLaunchPath(path, NSArray::arrayWithStrings({}));
  // Where macOS raises, the task answers its failure as a value; the
  // application ends all the same.
  if (!task->launchError().empty()) {
    orv_update::SystemLog("%@", task->launchError());
  }
}
