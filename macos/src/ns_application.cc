/*
 * Keeps the process's application object and its hidden, current event and termination state.
 * Hiding, unhiding and terminating do their work on the main thread's side and announce it through
 * the default notification centre.
 */
#include <cstdlib>

#include "AppKit/NSApplication.h"

#include "AppKit/NSEvent.h"
#include "Foundation/NSThread.h"

const char* const NSApplicationWillHideNotification = "NSApplicationWillHideNotification";
const char* const NSApplicationDidHideNotification = "NSApplicationDidHideNotification";
const char* const NSApplicationWillUnhideNotification = "NSApplicationWillUnhideNotification";
const char* const NSApplicationDidUnhideNotification = "NSApplicationDidUnhideNotification";
const char* const NSApplicationWillTerminateNotification = "NSApplicationWillTerminateNotification";

namespace {
NSApplication* shared_application = nullptr;
}  // namespace

NSApplication* NSApplication::sharedApplication() {
  // Lives as long as the process, as on macOS.
  if (!shared_application) shared_application = new NSApplication();
  return shared_application;
}

void NSApplication::setSharedApplication(NSApplication* application) {
  // The pointer is stored without a retain; after null, the next sharedApplication call makes a
  // new object.
  shared_application = application;
}

void NSApplication::hide(NSObject*) {
  ChangeHidden(true, NSApplicationWillHideNotification, NSApplicationDidHideNotification);
}

void NSApplication::setCurrentEvent(NSEvent* event) {
  // Retain comes before release so that setting the current event again cannot free it.
  NSRetain(event);
  NSRelease(current_event_);
  current_event_ = event;
}

void NSApplication::unhide(NSObject*) {
  ChangeHidden(false, NSApplicationWillUnhideNotification, NSApplicationDidUnhideNotification);
}

void NSApplication::ChangeHidden(bool hidden, const char* will, const char* did) {
  NSRunLoop::mainRunLoop()->performAndWait([this, hidden, will, did] {
    NSNotificationCenter* center = NSNotificationCenter::defaultCenter();
    // Observers of the first notification still find the old hidden_ value, those of the second
    // the new one. Nothing compares the values, so hiding twice posts twice.
    center->postNotificationName(will, this);
    hidden_ = hidden;
    center->postNotificationName(did, this);
  });
}

void NSApplication::setTerminationHandler(std::function<void()> handler) {
  termination_handler_ = std::move(handler);
}

void NSApplication::terminate(NSObject*) {
  if (NSThread::isMainThread()) {
    TerminateOnMainThread();
  } else {
    // Off the main thread this only queues the work, so terminate can return before anything has
    // happened.
    NSRunLoop::mainRunLoop()->perform([this] { TerminateOnMainThread(); });
  }
}

void NSApplication::TerminateOnMainThread() {
  if (terminated_) return;
  // Set before posting, so an observer that calls terminate again returns at once and the
  // notification goes out once.
  terminated_ = true;
  NSNotificationCenter::defaultCenter()->postNotificationName(
      NSApplicationWillTerminateNotification, this);
  if (termination_handler_) {
    termination_handler_();
  } else {
    std::exit(0);
  }
}
