// What the self-updater needs of the browser application's application
// object, beside AppKit's own mainWindow: its download progress window and
// the window's two controls. The browser application's NSApplication
// subclass adopts this; with an application object that does not, the
// updater shows no progress (as a message to nil would do nothing).
#ifndef SOURCE_ORV_UPDATE_APPLICATION_H_
#define SOURCE_ORV_UPDATE_APPLICATION_H_

#include "AppKit/AppKit.h"

class ORVDownloadProgressApplication {
 public:
  // The window brought to the front while an update downloads.
  virtual NSWindow* downloadProgressWindow() const = 0;
  // Receives the percentage text, "0%" to "100%".
  virtual NSTextField* downloadProgressAmount() const = 0;
  // Receives the fraction received, 0 to 1, so its range must be 0 to 1.
  virtual NSProgressIndicator* downloadProgressBar() const = 0;

 protected:
  ~ORVDownloadProgressApplication() = default;
};

#endif  // SOURCE_ORV_UPDATE_APPLICATION_H_
