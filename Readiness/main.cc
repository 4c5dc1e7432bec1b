// Readiness: waits for the macOS Installer to quit, then starts the browser
// in readiness mode.
#include "Readiness/AppDelegate.h"

int main(int argc, char** argv) {
  // What the main interface file does on macOS: make the delegate.
  NSApp()->setDelegate(new AppDelegate());
  return NSApplicationMain(argc, const_cast<const char**>(argv));
}
