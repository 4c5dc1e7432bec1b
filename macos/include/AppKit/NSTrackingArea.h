// A region of a view in which AppKit reports mouse movement to an owner.
#ifndef MACOS_APPKIT_NSTRACKINGAREA_H_
#define MACOS_APPKIT_NSTRACKINGAREA_H_

#include "Foundation/NSArray.h"
#include "Foundation/NSGeometry.h"

typedef NSUInteger NSTrackingAreaOptions;
enum : NSTrackingAreaOptions {
  NSTrackingMouseEnteredAndExited = 0x01,
  NSTrackingMouseMoved = 0x02,
  NSTrackingCursorUpdate = 0x04,
  NSTrackingActiveWhenFirstResponder = 0x10,
  NSTrackingActiveInKeyWindow = 0x20,
  NSTrackingActiveInActiveApp = 0x40,
  NSTrackingActiveAlways = 0x80,
  NSTrackingAssumeInside = 0x100,
  NSTrackingInVisibleRect = 0x200,
  NSTrackingEnabledDuringMouseDrag = 0x400,
};

class NSTrackingArea : public NSObject {
 public:
  // initWithRect:options:owner:userInfo: the owner is not retained (it
  // usually owns the area); the user info is.
  NSTrackingArea* initWithRect(NSRect rect, NSTrackingAreaOptions options, NSObject* owner,
                               NSDictionary* userInfo);
  NSRect rect() const { return rect_; }
  NSTrackingAreaOptions options() const { return options_; }
  NSObject* owner() const { return owner_; }
  NSDictionary* userInfo() const { return user_info_; }

 protected:
  void dealloc() override;

 private:
  NSRect rect_;
  NSTrackingAreaOptions options_ = 0;
  NSObject* owner_ = nullptr;
  NSDictionary* user_info_ = nullptr;
};

#endif  // MACOS_APPKIT_NSTRACKINGAREA_H_
