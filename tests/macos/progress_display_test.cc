// What the updater's displays rest on: modal alerts (answered by their
// first button, watched by an observer), the progress controls, a view's
// full-screen mode, presentation options, window levels by key, and tasks
// started and left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppKit/AppKit.h"

namespace {

// Runs alerts, progress controls, full-screen mode, presentation options and tasks, and checks the
// state each reports afterwards. RunAlert shows one alert and copies what the observer saw into
// SeenAlert entries, which outlive the alert itself. runModal returns with the answer of the first
// button, so no test waits for a user.
struct SeenAlert {
  std::string message;
  std::string informative;
  std::vector<std::string> buttons;
};

// Returns one entry for each time the observer was called, so a size of 1 proves that the alert
// was shown once. The response goes to `answer`, which must not be null.
std::vector<SeenAlert> RunAlert(const char* message, const char* informative,
                                const std::vector<const char*>& buttons, NSModalResponse* answer) {
  std::vector<SeenAlert> seen;
  // Set before runModal, which is when the alert is seen. It writes into the local `seen` by
  // reference.
  NSAlert::setModalObserver([&](NSAlert* alert) {
    seen.push_back({alert->messageText()->string(), alert->informativeText()->string(),
                    alert->buttonTitles()});
  });
  NSAlert* alert = new NSAlert();
  alert->setMessageText(NSStr(message));
  // A null text is passed on as null, to check that it reads back as empty.
  alert->setInformativeText(informative ? NSStr(informative) : nullptr);
  // The order of adding is the order of the buttons, and the first one added gives the answer.
  for (const char* title : buttons) alert->addButtonWithTitle(NSStr(title));
  *answer = alert->runModal();
  alert->release();
  // The observer is shared by all alerts; left in place, it would write into `seen` after this
  // function has returned.
  NSAlert::setModalObserver(nullptr);
  return seen;
}

TEST(NSAlertTest, RunModalShowsTheAlertOnceAndAnswersTheFirstButton) {
  NSAutoreleasePool pool;
  // Starts at a value that is no button's response, so the expected answer can only come from
  // runModal.
  NSModalResponse answer = 0;
  // The percent sign and placeholder in the text must be shown as they are.
  std::vector<SeenAlert> seen = RunAlert("Error", "50% of %@ failed", {"Quit", "Retry"}, &answer);
  EXPECT_EQ(answer, NSAlertFirstButtonReturn);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, "Error");
  EXPECT_EQ(seen[0].informative, "50% of %@ failed");
  EXPECT_EQ(seen[0].buttons, (std::vector<std::string>{"Quit", "Retry"}));
}

TEST(NSAlertTest, AnAlertWithoutButtonsGetsOkAndANilTextIsEmpty) {
  NSAutoreleasePool pool;
  NSModalResponse answer = 0;
  // With no button given, the alert adds "OK" itself, and that counts as the first.
  std::vector<SeenAlert> seen = RunAlert("Note", nullptr, {}, &answer);
  EXPECT_EQ(answer, NSAlertFirstButtonReturn);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].informative, "");
  EXPECT_EQ(seen[0].buttons, (std::vector<std::string>{"OK"}));
}

TEST(ProgressControlsTest, ControlsKeepTheirValuesAndTheIndicatorItsRange) {
  NSAutoreleasePool pool;
  NSTextField* field = new NSTextField();
  field->setStringValue(NSStr("25%"));
  EXPECT_EQ(field->stringValue()->string(), "25%");
  // A null value reads back as an empty string, so callers can use the result without a check for
  // null.
  field->setStringValue(nullptr);
  EXPECT_EQ(field->stringValue()->string(), "");
  NSProgressIndicator* bar = new NSProgressIndicator();
  EXPECT_EQ(bar->minValue(), 0);
  EXPECT_EQ(bar->maxValue(), 100);
  // Narrows the range from 0 to 100 down to 0 to 1, so that 0.25 stands for a quarter done.
  bar->setMaxValue(1);
  bar->setDoubleValue(0.25);
  EXPECT_EQ(bar->doubleValue(), 0.25);
  field->release();
  bar->release();
}

TEST(FullScreenTest, ExitingFullScreenModeClearsIt) {
  NSAutoreleasePool pool;
  NSView* view = (new NSView())->initWithFrame(NSRect{{0, 0}, {10, 10}});
  EXPECT_FALSE(view->isInFullScreenMode());
  // No options are needed to enter; the view reports the mode until it is told to leave.
  EXPECT_TRUE(view->enterFullScreenModeWithOptions(nullptr));
  EXPECT_TRUE(view->isInFullScreenMode());
  view->exitFullScreenModeWithOptions(nullptr);
  EXPECT_FALSE(view->isInFullScreenMode());
  view->release();
}

TEST(PresentationTest, OptionsAreRecordedAndLevelsComeByKey) {
  NSApplication* application = NSApp();
  // Two flags joined in one value, which must be read back whole.
  application->setPresentationOptions(NSApplicationPresentationHideDock |
                                      NSApplicationPresentationHideMenuBar);
  EXPECT_EQ(application->presentationOptions(),
            NSApplicationPresentationHideDock | NSApplicationPresentationHideMenuBar);
  // The application object is shared by the process, so the options are set back for later tests.
  application->setPresentationOptions(NSApplicationPresentationDefault);
  EXPECT_EQ(application->presentationOptions(), 0u);
  // No window has become the main one, which is reported as null.
  EXPECT_EQ(application->mainWindow(), nullptr);

  EXPECT_EQ(CGWindowLevelForKey(kCGNormalWindowLevelKey), NSNormalWindowLevel);
  EXPECT_EQ(CGWindowLevelForKey(kCGFloatingWindowLevelKey), NSFloatingWindowLevel);
  EXPECT_EQ(CGWindowLevelForKey(kCGScreenSaverWindowLevelKey), NSScreenSaverWindowLevel);
}

TEST(NSTaskTest, OnlyTasksLaunchedByTheClassCountAsStartedAlone) {
  NSAutoreleasePool pool;
  // The class method creates and launches the task in one step, and that is what marks it as
  // started alone.
  NSTask* alone =
      NSTask::launchedTaskWithLaunchPath(NSStr("/bin/true"), NSArray::arrayWithStrings({}));
  EXPECT_TRUE(alone->startedAlone());
  // Waited for only so that no child process is left behind by the test.
  alone->waitUntilExit();
  NSTask* waited = new NSTask();
  waited->setLaunchPath(NSStr("/bin/true"));
  // Stops the test if the launch fails, since there would be no process to wait for.
  ASSERT_TRUE(waited->launch());
  // Launched through an instance its creator keeps, so it does not count as left alone.
  EXPECT_FALSE(waited->startedAlone());
  waited->waitUntilExit();
  waited->release();
}

}  // namespace
