/*
 * Implements colours whose components are set at construction; variants are new autoreleased
 * objects. Components are stored without clamping.
 */
#include "AppKit/NSColor.h"

#include <cstdio>

#include "AppKit/NSGraphicsContext.h"

NSColor::NSColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
    : red_(red), green_(green), blue_(blue), alpha_(alpha) {}

NSColor* NSColor::colorWithCalibratedRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  return NSAutorelease(new NSColor(red, green, blue, alpha));
}

NSColor* NSColor::whiteColor() { return colorWithCalibratedRed(1, 1, 1, 1); }
NSColor* NSColor::blackColor() { return colorWithCalibratedRed(0, 0, 0, 1); }
NSColor* NSColor::clearColor() { return colorWithCalibratedRed(0, 0, 0, 0); }

NSColor* NSColor::colorWithAlphaComponent(CGFloat alpha) const {
  // Replaces the alpha rather than multiplying it: 0.5 on a colour with alpha 0.5 gives 0.5.
  return colorWithCalibratedRed(red_, green_, blue_, alpha);
}

void NSColor::setFill() { NSGraphicsContext::currentContext()->setFillColor(this); }

std::string NSColor::description() const {
  char text[96];
  // %g drops trailing zeros, so opaque white reads "NSCalibratedRGBColorSpace 1 1 1 1".
  std::snprintf(text, sizeof text, "NSCalibratedRGBColorSpace %g %g %g %g", red_, green_, blue_,
                alpha_);
  return text;
}
