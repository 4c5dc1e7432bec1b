// A push button. It draws its bezel over its bounds, and a click on it (a
// mouse down inside it) sends its action to its target; the click stops at
// the button whether or not it has an action.
#ifndef MACOS_APPKIT_NSBUTTON_H_
#define MACOS_APPKIT_NSBUTTON_H_

#include <string>

#include "AppKit/NSControl.h"

class NSButton : public NSControl {
 public:
  // initWithFrame: a button without title, target or action.
  NSView* initWithFrame(NSRect frame) override;

  NSString* title() const { return NSStr(title_); }
  void setTitle(const NSString* title) { title_ = title ? title->string() : ""; }

  // Fills the bounds with the bezel colour in the current graphics context.
  void drawRect(NSRect dirtyRect) override;
  // performClick: as a click does.
  void performClick(NSObject* sender);
  void mouseDown(NSEvent* event) override;

 private:
  std::string title_;
};

#endif  // MACOS_APPKIT_NSBUTTON_H_
