/*
 * Manages a layer's background colour reference and leaves resizing to the rule that views share.
 */
#include "QuartzCore/CALayer.h"

#include "macos/autoresizing.h"

CALayer* CALayer::layer() { return NSAutorelease(new CALayer()); }

void CALayer::setBackgroundColor(CGColorRef color) {
  // Retaining first keeps the colour alive when the same one is set again.
  CGColorRetain(color);
  CGColorRelease(background_color_);
  background_color_ = color;
}

void CALayer::resizeWithOldSuperlayerSize(CGSize oldSize, CGSize newSize) {
  frame_ = macos::AutoresizedFrame(frame_, oldSize, newSize, autoresizing_mask_);
}

void CALayer::dealloc() {
  CGColorRelease(background_color_);
  background_color_ = nullptr;
  NSObject::dealloc();
}
