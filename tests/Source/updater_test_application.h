// The browser application's part for the updater in a test process: an
// application object with a main window (content view in full-screen mode,
// a raised level) and the progress window with its two controls.
#ifndef TESTS_SOURCE_UPDATER_TEST_APPLICATION_H_
#define TESTS_SOURCE_UPDATER_TEST_APPLICATION_H_

#include "Source/orv_update_application.h"

namespace orv_test {

class TestApplication : public NSApplication, public ORVDownloadProgressApplication {
 public:
  TestApplication();
  // Installed as the shared application on first use; lives as long as the
  // process. Terminations are counted, not carried out.
  static TestApplication* Get();

  NSWindow* mainWindow() const override { return main_window_; }
  NSWindow* downloadProgressWindow() const override { return progress_window_; }
  NSTextField* downloadProgressAmount() const override { return amount_; }
  NSProgressIndicator* downloadProgressBar() const override { return bar_; }

  int terminations = 0;

 private:
  NSWindow* main_window_;
  NSWindow* progress_window_;
  NSTextField* amount_;
  NSProgressIndicator* bar_;
};

}  // namespace orv_test

#endif  // TESTS_SOURCE_UPDATER_TEST_APPLICATION_H_
