// The application object. There is one per process (sharedApplication).
#ifndef MACOS_APPKIT_NSAPPLICATION_H_
#define MACOS_APPKIT_NSAPPLICATION_H_

#include <functional>
#include <string>

#include "Foundation/NSNotification.h"

class NSEvent;
class NSWindow;

typedef NSUInteger NSApplicationPresentationOptions;
enum : NSUInteger {
  NSApplicationPresentationDefault = 0,
  NSApplicationPresentationAutoHideDock = 1 << 0,
  NSApplicationPresentationHideDock = 1 << 1,
  NSApplicationPresentationAutoHideMenuBar = 1 << 2,
  NSApplicationPresentationHideMenuBar = 1 << 3,
  NSApplicationPresentationFullScreen = 1 << 10,
};

extern const char* const NSApplicationWillHideNotification;
extern const char* const NSApplicationDidHideNotification;
extern const char* const NSApplicationWillUnhideNotification;
extern const char* const NSApplicationDidUnhideNotification;
extern const char* const NSApplicationWillTerminateNotification;

class NSApplication : public NSObject {
 public:
  // The shared application; a program that stands in for a browser
  // application may install its own subclass first with setSharedApplication.
  static NSApplication* sharedApplication();
  static void setSharedApplication(NSApplication* application);

  NSObject* delegate() const { return delegate_; }
  // Not retained, as on macOS.
  void setDelegate(NSObject* delegate) { delegate_ = delegate; }

  // The event being handled now (nil when none); the program that plays the
  // window server sets it (retained until replaced).
  NSEvent* currentEvent() const { return current_event_; }
  void setCurrentEvent(NSEvent* event);

  // mainWindow: there is no window server to choose one, so nil unless the
  // program that plays the application (a subclass) answers its window.
  virtual NSWindow* mainWindow() const { return nullptr; }

  // The presentation options (Dock and menu bar), recorded: nothing hides.
  NSApplicationPresentationOptions presentationOptions() const { return presentation_options_; }
  virtual void setPresentationOptions(NSApplicationPresentationOptions options) {
    presentation_options_ = options;
  }

  // hide: posts the will-hide and did-hide notifications with the
  // application as sender, on the main thread.
  void hide(NSObject* sender);
  bool isHidden() const { return hidden_; }
  // unhide: the same with the will-unhide and did-unhide notifications.
  void unhide(NSObject* sender);

  // terminate: carried out on the main thread: posts the will-terminate
  // notification, then calls the termination handler (by default the
  // process exits with status 0). Called on another thread, it hands the
  // request to the main thread's run loop and returns.
  void terminate(NSObject* sender);
  void setTerminationHandler(std::function<void()> handler);
  bool isTerminated() const { return terminated_; }

 private:
  void TerminateOnMainThread();
  void ChangeHidden(bool hidden, const char* will, const char* did);
  NSObject* delegate_ = nullptr;
  NSEvent* current_event_ = nullptr;
  NSApplicationPresentationOptions presentation_options_ = NSApplicationPresentationDefault;
  bool hidden_ = false;
  bool terminated_ = false;
  std::function<void()> termination_handler_;
};

// The global NSApp.
inline NSApplication* NSApp() { return NSApplication::sharedApplication(); }

#endif  // MACOS_APPKIT_NSAPPLICATION_H_
