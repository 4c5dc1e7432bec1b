/*
 * Builds the application object that updater code meets in a test process, with its main window
 * already in full-screen state and its progress controls ready; the first call of Get creates and
 * installs the one shared instance.
 */
#include "tests/Source/updater_test_application.h"

namespace orv_test {

TestApplication::TestApplication() {
  const NSRect frame{{0, 0}, {400, 300}};
  main_window_ =
      (new NSWindow())
          ->initWithContentRect(frame, NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
  main_window_->contentView()->enterFullScreenModeWithOptions(nullptr);
  main_window_->setLevel(NSScreenSaverWindowLevel);
  setPresentationOptions(NSApplicationPresentationHideDock | NSApplicationPresentationHideMenuBar);
  progress_window_ =
      (new NSWindow())
          ->initWithContentRect(frame, NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
  amount_ = new NSTextField();
  bar_ = new NSProgressIndicator();
  bar_->setMaxValue(1);
  // The handler captures `this`, so the object must outlive it; Get never deletes its instance.
  setTerminationHandler([this] { ++terminations; });
}

TestApplication* TestApplication::Get() {
  static TestApplication* application = [] {
    auto* made = new TestApplication();
    NSApplication::setSharedApplication(made);
    return made;
  }();
  return application;
}

}  // namespace orv_test
