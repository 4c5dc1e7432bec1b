/*
 * Holds the rectangle, options, owner and user info of a tracking area; the user info is retained
 * until dealloc(), the owner is not.
 */
#include "AppKit/NSTrackingArea.h"

NSTrackingArea* NSTrackingArea::initWithRect(NSRect rect, NSTrackingAreaOptions options,
                                             NSObject* owner, NSDictionary* userInfo) {
  rect_ = rect;
  options_ = options;
  owner_ = owner;
  user_info_ = NSRetain(userInfo);
  return this;
}

void NSTrackingArea::dealloc() {
  NSRelease(user_info_);
  NSObject::dealloc();
}
