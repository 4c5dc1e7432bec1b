#include "AppKit/NSButton.h"

#include "AppKit/NSColor.h"
#include "AppKit/NSGraphicsContext.h"

void NSButton::drawRect(NSRect) {
  // The light grey of a push button's bezel.
  NSColor::colorWithCalibratedRed(0.93, 0.93, 0.93, 1)->setFill();
  NSRectFill(bounds());
}

void NSButton::performClick(NSObject*) { sendAction(action(), target()); }

void NSButton::mouseDown(NSEvent*) { performClick(this); }
