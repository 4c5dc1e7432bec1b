// A push button. It draws its bezel over its bounds, and a click on it (a
// mouse down inside it) sends its action to its target; the click stops at
// the button whether or not it has an action.
#ifndef MACOS_APPKIT_NSBUTTON_H_
#define MACOS_APPKIT_NSBUTTON_H_

#include "AppKit/NSControl.h"

class NSButton : public NSControl {
 public:
  // Fills the bounds with the bezel colour in the current graphics context.
  void drawRect(NSRect dirtyRect) override;
  // performClick: as a click does.
  void performClick(NSObject* sender);
  void mouseDown(NSEvent* event) override;
};

#endif  // MACOS_APPKIT_NSBUTTON_H_
