// Colours in calibrated RGB with alpha, components from 0 to 1.
#ifndef MACOS_APPKIT_NSCOLOR_H_
#define MACOS_APPKIT_NSCOLOR_H_

#include "Foundation/NSGeometry.h"
#include "Foundation/NSObject.h"

class NSColor : public NSObject {
 public:
  NSColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
  // Autoreleased colours.
  static NSColor* colorWithCalibratedRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
  static NSColor* whiteColor();
  static NSColor* blackColor();
  static NSColor* clearColor();

  CGFloat redComponent() const { return red_; }
  CGFloat greenComponent() const { return green_; }
  CGFloat blueComponent() const { return blue_; }
  CGFloat alphaComponent() const { return alpha_; }
  NSColor* colorWithAlphaComponent(CGFloat alpha) const;

  // setFill: the colour that NSRectFill uses from now on in the current
  // graphics context.
  void setFill();
  std::string description() const override;

 private:
  CGFloat red_, green_, blue_, alpha_;
};

#endif  // MACOS_APPKIT_NSCOLOR_H_
