/*
 * Keeps a window's state in memory: its frame, style, visibility, first responder and content
 * view. The window retains its content view, and setContentView() moves that view's whole tree
 * into or out of the window. The window itself stands in as first responder when no other object
 * holds that role. Drags go to a process-wide observer, and closing is announced by a
 * notification.
 */
#include "AppKit/NSWindow.h"

#include "AppKit/NSView.h"
#include "Foundation/NSNotification.h"

const char* const NSWindowDidChangeBackingPropertiesNotification =
    "NSWindowDidChangeBackingPropertiesNotification";
const char* const NSWindowWillCloseNotification = "NSWindowWillCloseNotification";

NSWindow* NSWindow::initWithContentRect(NSRect contentRect, NSWindowStyleMask style,
                                        NSBackingStoreType, bool) {
  frame_ = contentRect;
  style_ = style;
  first_responder_ = this;
  NSView* content = (new NSView())->initWithFrame(NSRect{NSPoint{}, contentRect.size});
  setContentView(content);
  // setContentView() has retained the view, so the reference from new is dropped.
  content->release();
  return this;
}

void NSWindow::setFrame(NSRect frame, bool) { frame_ = frame; }

void NSWindow::setFrameOrigin(NSPoint origin) {
  NSRect frame = frame_;
  frame.origin = origin;
  setFrame(frame, true);
}

void NSWindow::setContentView(NSView* view) {
  if (view == content_view_) return;
  // Retained before it leaves its old superview, whose reference may be the last one.
  NSRetain(view);
  if (view) view->removeFromSuperview();
  if (content_view_) {
    content_view_->setNextResponder(nullptr);
    // Also makes the window its own first responder again if a view in the old tree was.
    content_view_->MoveToWindow(nullptr);
    content_view_->release();
  }
  content_view_ = view;
  if (view) {
    view->setNextResponder(this);
    view->MoveToWindow(this);
  }
}

bool NSWindow::canBecomeKeyWindow() const {
  return (style_ & (NSWindowStyleMaskTitled | NSWindowStyleMaskResizable)) != 0;
}

bool NSWindow::makeFirstResponder(NSResponder* responder) {
  if (!responder) responder = this;
  if (responder == first_responder_) return true;
  // The current responder may refuse to resign, and then nothing changes. The window itself is not
  // asked.
  if (first_responder_ != this && !first_responder_->resignFirstResponder()) return false;
  // Set before the new responder is asked, so its refusal leaves the window in the role and not
  // the object that has just resigned.
  first_responder_ = this;
  if (responder == this) return true;
  if (!responder->becomeFirstResponder()) return false;
  first_responder_ = responder;
  return true;
}

NSPoint NSWindow::convertScreenToBase(NSPoint point) const {
  // With the frame's origin at (100, 50), screen point (130, 70) becomes (30, 20).
  return NSPoint{point.x - frame_.origin.x, point.y - frame_.origin.y};
}

namespace {
std::function<void(const NSWindow::DragRequest&)>& DragObserver() {
  static auto* observer = new std::function<void(const NSWindow::DragRequest&)>;
  return *observer;
}
}  // namespace

void NSWindow::dragImage(NSImage* image, NSPoint at, NSSize offset, NSEvent* event,
                         NSPasteboard* pasteboard, NSObject* source, bool slideBack) {
  // Without an observer the drag request is dropped.
  if (DragObserver())
    DragObserver()(DragRequest{this, image, at, offset, event, pasteboard, source, slideBack});
}

void NSWindow::setDragObserver(std::function<void(const DragRequest&)> observer) {
  DragObserver() = std::move(observer);
}

void NSWindow::makeKeyAndOrderFront(NSObject*) {
  visible_ = true;
  key_ = true;
}

void NSWindow::orderOut(NSObject*) {
  visible_ = false;
  key_ = false;
}

void NSWindow::close() {
  // Sent before the window is hidden, so listeners still find it in its open state.
  NSNotificationCenter::defaultCenter()->postNotificationName(NSWindowWillCloseNotification, this);
  orderOut(nullptr);
}

void NSWindow::dealloc() {
  // Clears the window pointer throughout the content tree, which may be retained elsewhere and
  // outlive this window.
  setContentView(nullptr);
  NSResponder::dealloc();
}
