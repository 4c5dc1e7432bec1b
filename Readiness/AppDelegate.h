// The launcher's application delegate: it waits until the macOS Installer
// has quit, then starts the browser in readiness mode and ends the launcher.
#ifndef READINESS_APPDELEGATE_H_
#define READINESS_APPDELEGATE_H_

#include "AppKit/AppKit.h"

class AppDelegate : public NSObject, public NSApplicationDelegate {
 public:
  // Hides the launcher and starts hideUntilInstallerIsFinished on a thread
  // of its own.
  void applicationDidFinishLaunching(NSNotification* notification) override;

  // Background thread (the argument is nil): polls every half second while
  // the Installer runs, first without waiting, then launches the browser
  // and has the application terminate.
  void hideUntilInstallerIsFinished(NSObject* unused);

  // Whether an application with `signature` (a bundle identifier) runs; on
  // the first call only, brings the first one found to the front.
  BOOL isAppWithSignatureRunning(NSString* signature);

  // Starts ../MacOS/ORVTessary, seen from the folder holding the launcher's
  // bundle, with the three readiness switches, without waiting for it. A
  // start that fails goes to the system log.
  void launchTessary();

 private:
  BOOL alreadyActivatedInstaller = NO;  // touched by the background thread only
};

#endif  // READINESS_APPDELEGATE_H_
