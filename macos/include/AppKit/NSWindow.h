// A window: frame in screen coordinates, the content view, the first
// responder, the backing scale and the state a window server keeps. Nothing
// opens on a screen; the program that plays the window server changes the
// state the user would (scale, live resize, key window).
#ifndef MACOS_APPKIT_NSWINDOW_H_
#define MACOS_APPKIT_NSWINDOW_H_

#include <functional>

#include "AppKit/NSResponder.h"
#include "Foundation/NSGeometry.h"

class NSEvent;
class NSImage;
class NSPasteboard;
class NSView;

typedef NSUInteger NSWindowStyleMask;
enum : NSWindowStyleMask {
  NSWindowStyleMaskBorderless = 0,
  NSWindowStyleMaskTitled = 1 << 0,
  NSWindowStyleMaskClosable = 1 << 1,
  NSWindowStyleMaskMiniaturizable = 1 << 2,
  NSWindowStyleMaskResizable = 1 << 3,
};
typedef NSUInteger NSBackingStoreType;
const NSBackingStoreType NSBackingStoreBuffered = 2;
typedef NSInteger NSWindowLevel;
const NSWindowLevel NSNormalWindowLevel = 0;
const NSWindowLevel NSFloatingWindowLevel = 3;
const NSWindowLevel NSScreenSaverWindowLevel = 1000;

extern const char* const NSWindowDidChangeBackingPropertiesNotification;
extern const char* const NSWindowWillCloseNotification;

class NSWindow : public NSResponder {
 public:
  // initWithContentRect:styleMask:backing:defer: the frame is the content
  // rectangle (no title bar here); a content view of that size is made.
  virtual NSWindow* initWithContentRect(NSRect contentRect, NSWindowStyleMask style,
                                        NSBackingStoreType backing, bool defer);

  NSRect frame() const { return frame_; }
  virtual void setFrame(NSRect frame, bool display);
  void setFrameOrigin(NSPoint origin);

  // The content view (retained); its frame is the window's content area.
  NSView* contentView() const { return content_view_; }
  virtual void setContentView(NSView* view);

  // Not retained, as on macOS.
  NSObject* delegate() const { return delegate_; }
  virtual void setDelegate(NSObject* delegate) { delegate_ = delegate; }

  CGFloat backingScaleFactor() const { return backing_scale_factor_; }
  // What the window server does when the window moves to another screen
  // (posting the notification is the caller's choice).
  void setBackingScaleFactor(CGFloat scale) { backing_scale_factor_ = scale; }
  NSInteger windowNumber() const { return window_number_; }
  void setWindowNumber(NSInteger number) { window_number_ = number; }
  NSWindowLevel level() const { return level_; }
  virtual void setLevel(NSWindowLevel level) { level_ = level; }

  bool inLiveResize() const { return in_live_resize_; }
  void setInLiveResize(bool flag) { in_live_resize_ = flag; }
  bool isMiniaturized() const { return miniaturized_; }
  // What the window server does when the window goes into or out of the
  // Dock (notifying the delegate is the caller's choice).
  void setMiniaturized(bool flag) { miniaturized_ = flag; }

  // canBecomeKeyWindow: true for a window with a title bar or a resize
  // bar, false for a borderless one.
  virtual bool canBecomeKeyWindow() const;

  // makeFirstResponder: the current first responder must resign (false
  // keeps it), then `responder` is asked to become it (false leaves the
  // window itself as first responder). nil makes the window first responder.
  bool makeFirstResponder(NSResponder* responder);
  NSResponder* firstResponder() const { return first_responder_; }

  // convertScreenToBase: a screen point into the window's coordinates.
  NSPoint convertScreenToBase(NSPoint point) const;

  // dragImage:at:offset:event:pasteboard:source:slideBack: starts a drag of
  // what `pasteboard` holds from `source`. There is no window server to run
  // the drag: the request goes to the drag observer (if any) and the call
  // returns; the program that plays the window server carries the drag on.
  struct DragRequest {
    NSWindow* window;
    NSImage* image;
    NSPoint at;
    NSSize offset;
    NSEvent* event;
    NSPasteboard* pasteboard;
    NSObject* source;
    bool slideBack;
  };
  void dragImage(NSImage* image, NSPoint at, NSSize offset, NSEvent* event,
                 NSPasteboard* pasteboard, NSObject* source, bool slideBack);
  static void setDragObserver(std::function<void(const DragRequest&)> observer);

  bool isVisible() const { return visible_; }
  bool isKeyWindow() const { return key_; }
  virtual void makeKeyAndOrderFront(NSObject* sender);
  virtual void orderOut(NSObject* sender);
  // close: posts the will-close notification, then orders the window out.
  virtual void close();

 protected:
  void dealloc() override;

 private:
  friend class NSView;  // a view leaving the window gives up first responder
  NSRect frame_;
  NSWindowStyleMask style_ = NSWindowStyleMaskBorderless;
  NSView* content_view_ = nullptr;
  NSObject* delegate_ = nullptr;
  NSResponder* first_responder_ = nullptr;
  CGFloat backing_scale_factor_ = 1.0;
  NSInteger window_number_ = 0;
  NSWindowLevel level_ = NSNormalWindowLevel;
  bool in_live_resize_ = false;
  bool miniaturized_ = false;
  bool visible_ = false;
  bool key_ = false;
};

#endif  // MACOS_APPKIT_NSWINDOW_H_
