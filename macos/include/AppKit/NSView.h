// A rectangle of a window's content: frame in the superview's coordinates,
// bounds in its own (origin at the bottom-left unless isFlipped), subviews,
// tracking areas, dragged types, and conversions between views, the window
// and the backing store (window points times the window's scale).
//
// When a view's size changes, its subviews follow it by their autoresizing
// masks and its layer by the layer's (macos/autoresizing.h gives the rule).
#ifndef MACOS_APPKIT_NSVIEW_H_
#define MACOS_APPKIT_NSVIEW_H_

#include <functional>
#include <string>
#include <vector>

#include "AppKit/NSResponder.h"
#include "Foundation/NSArray.h"
#include "Foundation/NSGeometry.h"

class CALayer;
class NSTrackingArea;
class NSWindow;

typedef NSUInteger NSAutoresizingMaskOptions;
enum : NSAutoresizingMaskOptions {
  NSViewNotSizable = 0,
  NSViewMinXMargin = 1 << 0,
  NSViewWidthSizable = 1 << 1,
  NSViewMaxXMargin = 1 << 2,
  NSViewMinYMargin = 1 << 3,
  NSViewHeightSizable = 1 << 4,
  NSViewMaxYMargin = 1 << 5,
};

class NSView : public NSResponder {
 public:
  // initWithFrame: answers the view (nil when a subclass's init fails).
  virtual NSView* initWithFrame(NSRect frame);

  NSRect frame() const { return frame_; }
  // setFrame: moves and resizes the view in its superview; a new size
  // resizes the subviews and the layer (resizeSubviewsWithOldSize:).
  virtual void setFrame(NSRect frame);
  void setFrameOrigin(NSPoint origin);
  void setFrameSize(NSSize size);
  // (0, 0) and the frame's size.
  NSRect bounds() const;
  virtual bool isFlipped() const { return false; }

  NSAutoresizingMaskOptions autoresizingMask() const { return autoresizing_mask_; }
  void setAutoresizingMask(NSAutoresizingMaskOptions mask) { autoresizing_mask_ = mask; }
  // resizeSubviewsWithOldSize: each subview's resizeWithOldSuperviewSize:,
  // and the layer by its own mask.
  virtual void resizeSubviewsWithOldSize(NSSize oldSize);
  // resizeWithOldSuperviewSize: a new frame by the autoresizing mask.
  virtual void resizeWithOldSuperviewSize(NSSize oldSize);

  // The layer the view hosts (retained), or nil. setLayer: leaves the
  // layer's frame as it is.
  CALayer* layer() const { return layer_; }
  void setLayer(CALayer* layer);
  bool wantsLayer() const { return wants_layer_; }
  // setWantsLayer: true gives a view without a layer a plain one of its
  // bounds that follows its size (as AppKit's backing layer does).
  void setWantsLayer(bool flag);

  // hitTest: the farthest descendant (frontmost first) that contains
  // `point`, given in the superview's coordinates; this view when no
  // subview does; nil when the point is outside the view.
  virtual NSView* hitTest(NSPoint point);

  // The window the view is in (through its superviews), or nil.
  NSWindow* window() const { return window_; }
  NSView* superview() const { return superview_; }
  // The subviews, back to front; the array is autoreleased.
  NSArray* subviews() const;
  // addSubview: retains `view`, takes it out of its old superview first,
  // and makes this view its next responder.
  void addSubview(NSView* view);
  // Releases the view from its superview (it may go away at once).
  void removeFromSuperview();
  // Called before and after the view (or a superview) moves to another
  // window; `window` may be nil.
  virtual void viewWillMoveToWindow(NSWindow* window) { (void)window; }
  virtual void viewDidMoveToWindow() {}

  // convertPoint:fromView: `point` in `view`'s coordinates (the window's when
  // nil) into this view's. Both views must be in the same window.
  NSPoint convertPoint(NSPoint point, const NSView* fromView) const;
  // convertPoint:toView: the reverse.
  NSPoint convertPointToView(NSPoint point, const NSView* toView) const;
  // The four backing conversions: scaled by the window's backingScaleFactor
  // (1 without a window).
  NSPoint convertPointToBacking(NSPoint point) const;
  NSPoint convertPointFromBacking(NSPoint point) const;
  NSRect convertRectToBacking(NSRect rect) const;
  NSRect convertRectFromBacking(NSRect rect) const;

  // canBecomeKeyView: whether key-view loops stop at the view; by default
  // when it accepts first responder.
  virtual bool canBecomeKeyView() { return acceptsFirstResponder(); }

  // inLiveResize: the window is being resized by the user.
  bool inLiveResize() const;

  // setNeedsDisplay: asks for drawRect: of the whole bounds at the next
  // display (there is none here: the request is recorded).
  virtual void setNeedsDisplay(bool flag);
  // Called for every setNeedsDisplay:, for programs that show what AppKit does.
  static void setNeedsDisplayObserver(std::function<void(NSView*, bool)> observer);
  // drawRect: draws the dirty rectangle into the current graphics context.
  virtual void drawRect(NSRect dirtyRect) { (void)dirtyRect; }

  // Tracking areas are retained while added.
  void addTrackingArea(NSTrackingArea* area);
  void removeTrackingArea(NSTrackingArea* area);
  const std::vector<NSTrackingArea*>& trackingAreas() const { return tracking_areas_; }

  // registerForDraggedTypes: the pasteboard types the view accepts in a
  // drag, in order (added to those registered before).
  void registerForDraggedTypes(NSArray* types);
  void unregisterDraggedTypes();
  const std::vector<std::string>& registeredDraggedTypes() const { return dragged_types_; }

  // Full-screen mode of the view. There is no screen to fill: the mode is a
  // recorded state, which exitFullScreenModeWithOptions: clears (options are
  // not read; nil is fine).
  virtual bool enterFullScreenModeWithOptions(NSDictionary* options);
  virtual void exitFullScreenModeWithOptions(NSDictionary* options);
  bool isInFullScreenMode() const { return in_full_screen_mode_; }

 protected:
  // Releases the subviews, tracking areas and layer; overrides end with
  // NSView::dealloc().
  void dealloc() override;

 private:
  friend class NSWindow;
  void MoveToWindow(NSWindow* window);
  // `point` in window coordinates into this view's, and back.
  NSPoint FromWindow(NSPoint point) const;
  NSPoint ToWindow(NSPoint point) const;
  CGFloat BackingScale() const;

  NSRect frame_;
  NSAutoresizingMaskOptions autoresizing_mask_ = NSViewNotSizable;
  CALayer* layer_ = nullptr;
  bool wants_layer_ = false;
  NSWindow* window_ = nullptr;
  NSView* superview_ = nullptr;
  std::vector<NSView*> subviews_;
  std::vector<NSTrackingArea*> tracking_areas_;
  std::vector<std::string> dragged_types_;
  bool in_full_screen_mode_ = false;
};

#endif  // MACOS_APPKIT_NSVIEW_H_
