// A rectangle of a window's content: frame in the superview's coordinates,
// bounds in its own (origin at the bottom-left unless isFlipped), subviews,
// tracking areas, dragged types, and conversions between views, the window
// and the backing store (window points times the window's scale).
#ifndef MACOS_APPKIT_NSVIEW_H_
#define MACOS_APPKIT_NSVIEW_H_

#include <functional>
#include <string>
#include <vector>

#include "AppKit/NSResponder.h"
#include "Foundation/NSArray.h"
#include "Foundation/NSGeometry.h"

class NSTrackingArea;
class NSWindow;

class NSView : public NSResponder {
 public:
  // initWithFrame: answers the view (nil when a subclass's init fails).
  virtual NSView* initWithFrame(NSRect frame);

  NSRect frame() const { return frame_; }
  // setFrame: moves and resizes the view in its superview.
  virtual void setFrame(NSRect frame);
  void setFrameOrigin(NSPoint origin);
  void setFrameSize(NSSize size);
  // (0, 0) and the frame's size.
  NSRect bounds() const;
  virtual bool isFlipped() const { return false; }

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
  bool needsDisplay() const { return needs_display_; }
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

 protected:
  // Releases the subviews and tracking areas; overrides end with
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
  NSWindow* window_ = nullptr;
  NSView* superview_ = nullptr;
  std::vector<NSView*> subviews_;
  std::vector<NSTrackingArea*> tracking_areas_;
  std::vector<std::string> dragged_types_;
  bool needs_display_ = false;
};

#endif  // MACOS_APPKIT_NSVIEW_H_
