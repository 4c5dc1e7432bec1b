// The application delegate's protocol and the application's main routine.
#ifndef MACOS_APPKIT_NSAPPLICATIONMAIN_H_
#define MACOS_APPKIT_NSAPPLICATIONMAIN_H_

#include "AppKit/NSApplication.h"

extern const char* const NSApplicationDidFinishLaunchingNotification;

// NSApplicationDelegate: a delegate adopts it beside its NSObject base; the
// methods it does not override do nothing.
class NSApplicationDelegate {
 public:
  virtual ~NSApplicationDelegate() = default;
  virtual void applicationDidFinishLaunching(NSNotification* /*notification*/) {}
};

// NSApplicationMain: finishes launching the shared application (the
// delegate, when it adopts NSApplicationDelegate, receives
// applicationDidFinishLaunching: and the did-finish-launching notification
// is posted), then runs the main run loop until the application terminates;
// with the default termination handler the process exits with status 0
// from there, as on macOS. The delegate is set before the call: there is no
// main interface file to make it. Answers 0 when a termination handler of
// the program's own ends the run instead.
int NSApplicationMain(int argc, const char** argv);

#endif  // MACOS_APPKIT_NSAPPLICATIONMAIN_H_
