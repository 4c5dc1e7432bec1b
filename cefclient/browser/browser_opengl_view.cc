/*
 * Turns AppKit window events into the coordinates, flags and calls that a windowless CEF browser
 * expects, and turns the browser's lifetime into what the view may do. Positions travel from
 * window points to top-left view points, then to backing pixels, where the popup shift is applied,
 * and end as logical positions. The host is reached through getBrowser, so once detach has cleared
 * the two unowned pointers, focus, edit, resize and scale calls stop at a null browser. The drag
 * fields are shared with the drag and drop methods, and resetDragDrop is the one place that
 * empties them together.
 */
#include "cefclient/browser/browser_opengl_view.h"

#include "AppKit/NSColor.h"
#include "AppKit/NSEvent.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSPasteboard.h"
#include "AppKit/NSTrackingArea.h"
#include "AppKit/NSWindow.h"
#include "Foundation/NSNotification.h"
#include "Foundation/NSString.h"
#include "cefclient/browser/browser_window.h"
#include "cefclient/browser/osr_drag_rules.h"
#include "cefclient/browser/osr_renderer.h"
#include "cefclient/browser/osr_view_rules.h"

BrowserOpenGLView* BrowserOpenGLView::initWithFrame(NSRect frame,
                                                    client::BrowserWindow* browserWindow,
                                                    client::OsrRenderer* renderer) {
  static const NSOpenGLPixelFormatAttribute kAttributes[] = {
      NSOpenGLPFAWindow, NSOpenGLPFADoubleBuffer, NSOpenGLPFADepthSize, 32, 0};
  // The OpenGL view keeps a reference of its own.
  macos::scoped_nsobject<NSOpenGLPixelFormat> format(
      (new NSOpenGLPixelFormat())->initWithAttributes(kAttributes));
  // A null result must end the method here, before any field of the object is touched.
  if (!NSOpenGLView::initWithFrame(frame, format.get())) return nullptr;

  browser_window_ = browserWindow;
  renderer_ = renderer;
  rotating_ = false;
  endWheelMonitor_ = nullptr;
  device_scale_factor_ = 1.0f;

  // With NSTrackingInVisibleRect AppKit ignores the given rectangle and follows the visible part
  // of the view, so resizing needs no new tracking area.
  tracking_area_.reset((new NSTrackingArea())
                           ->initWithRect(frame,
                                          NSTrackingMouseMoved | NSTrackingActiveInActiveApp |
                                              NSTrackingInVisibleRect,
                                          this, nullptr));
  addTrackingArea(tracking_area_.get());

  setWantsBestResolutionOpenGLSurface(true);
  resetDragDrop();
  // fillPasteboard declares the dummy type for every drag out of this view. Registering for it
  // lets such a drag come back as a drop target event even when it carries neither text nor files.
  registerForDraggedTypes(
      NSArray::arrayWithStrings({client::osr_drag::kCEFDragDummyPboardType, NSStringPboardType,
                                 NSFilenamesPboardType, NSPasteboardTypeString}));
  return this;
}

void BrowserOpenGLView::dealloc() {
  // The notification center does not retain its observers, so a registration left behind would
  // message a dead object. The null object matches every sender.
  NSNotificationCenter::defaultCenter()->removeObserver(
      this, NSWindowDidChangeBackingPropertiesNotification, nullptr);
  tracking_area_.reset();
  // A drag that never ended must not keep its pasteboard and type alive.
  resetDragDrop();
  // The superclass goes last because it frees the object's memory, and the fields above must be
  // let go while they still exist.
  NSOpenGLView::dealloc();
}

void BrowserOpenGLView::detach() {
  // Must run before the browser window or the renderer is destroyed, since neither is retained
  // here.
  renderer_ = nullptr;
  browser_window_ = nullptr;
}

CefRefPtr<CefBrowser> BrowserOpenGLView::getBrowser() {
  return browser_window_ ? browser_window_->GetBrowser() : nullptr;
}

void BrowserOpenGLView::resetDragDrop() {
  current_drag_op_ = NSDragOperationNone;
  current_allowed_ops_ = NSDragOperationNone;
  // Drag data doubles as the sign that a drag is this view's own: draggingEntered clones it
  // instead of reading the pasteboard. Left over from an earlier drag, it would make a foreign
  // drag deliver the old content.
  current_drag_data_ = nullptr;
  pasteboard_.reset();
  fileUTI_.reset();
}

// Positions and mouse events.

NSPoint BrowserOpenGLView::getClickPointForEvent(NSEvent* event) const {
  return flipWindowPointToView(event->locationInWindow());
}

NSPoint BrowserOpenGLView::flipWindowPointToView(const NSPoint& windowPoint) const {
  // A null source view means window coordinates, whose origin is at the bottom left. In a view 600
  // points high, a converted y of 590 becomes 10 from the top.
  NSPoint in_view = convertPoint(windowPoint, nullptr);
  client::osr_view::TopLeftPoint flipped =
      client::osr_view::FlipToTopLeft(in_view.x, in_view.y, frame().size.height);
  return NSMakePoint(flipped.x, flipped.y);
}

void BrowserOpenGLView::BackingPixelsOfEvent(NSEvent* event, int* x, int* y) const {
  NSPoint point = convertPointToBackingInternal(getClickPointForEvent(event));
  *x = client::osr_view::TruncateToInt(point.x);
  *y = client::osr_view::TruncateToInt(point.y);
}

void BrowserOpenGLView::getMouseEvent(CefMouseEvent& mouseEvent, NSEvent* event) {
  int x, y;
  BackingPixelsOfEvent(event, &x, &y);
  // The hit test and the shift work in backing pixels, so both come before the scale factor is
  // applied. At a factor of 2, a click at view point (100, 50) is tested as pixel (200, 100) and
  // reported as (100, 50) again when no popup is involved.
  if (isOverPopupWidgetX(x, y)) applyPopupOffsetToX(x, y);
  mouseEvent =
      client::osr_view::MouseEventAt(x, y, device_scale_factor_, getModifiersForEvent(event));
}

int BrowserOpenGLView::getModifiersForEvent(NSEvent* event) const {
  return static_cast<int>(
      client::osr_view::EventFlags(event->type(), event->modifierFlags(), event->keyCode()));
}

bool BrowserOpenGLView::isKeyPadEvent(NSEvent* event) const {
  return client::osr_view::IsKeyPadEvent(event->modifierFlags(), event->keyCode());
}

bool BrowserOpenGLView::isOverPopupWidgetX(int x, int y) const {
  return renderer_ && client::osr_view::IsInside(renderer_->popup_rect(), x, y);
}

int BrowserOpenGLView::getPopupXOffset() const {
  return renderer_ ? client::osr_view::PopupOffset(renderer_->original_popup_rect().x,
                                                   renderer_->popup_rect().x)
                   : 0;
}

int BrowserOpenGLView::getPopupYOffset() const {
  return renderer_ ? client::osr_view::PopupOffset(renderer_->original_popup_rect().y,
                                                   renderer_->popup_rect().y)
                   : 0;
}

void BrowserOpenGLView::applyPopupOffsetToX(int& x, int& y) const {
  // The test uses the position as it came in. Once x has been shifted, the point may lie outside
  // the popup, so testing again before y would be wrong.
  if (!isOverPopupWidgetX(x, y)) return;
  x = client::osr_view::AddClamped(x, getPopupXOffset());
  y = client::osr_view::AddClamped(y, getPopupYOffset());
}

// Scale factor and backing conversions.

void BrowserOpenGLView::setDeviceScaleFactor(float scale) {
  if (scale == device_scale_factor_) return;
  if (!client::osr_view::IsAcceptedScaleFactor(scale)) return;
  // The factor is stored before the host is told, and also when there is no browser yet, so that
  // later mouse positions use it. An unchanged value returns above without making the host lay out
  // again.
  device_scale_factor_ = scale;
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser) return;
  browser->GetHost()->NotifyScreenInfoChanged();
  browser->GetHost()->WasResized();
}

void BrowserOpenGLView::resetDeviceScaleFactor() {
  float scale = window() ? static_cast<float>(window()->backingScaleFactor()) : 1.0f;
  setDeviceScaleFactor(scale);
}

void BrowserOpenGLView::windowDidChangeBackingProperties(NSNotification*) {
  resetDeviceScaleFactor();
}

NSPoint BrowserOpenGLView::convertPointToBackingInternal(NSPoint point) const {
  return convertPointToBacking(point);
}

NSPoint BrowserOpenGLView::convertPointFromBackingInternal(NSPoint point) const {
  return convertPointFromBacking(point);
}

NSRect BrowserOpenGLView::convertRectToBackingInternal(NSRect rect) const {
  return convertRectToBacking(rect);
}

NSRect BrowserOpenGLView::convertRectFromBackingInternal(NSRect rect) const {
  return convertRectFromBacking(rect);
}

// Focus.

bool BrowserOpenGLView::canBecomeKeyView() { return getBrowser() != nullptr; }

bool BrowserOpenGLView::acceptsFirstResponder() { return getBrowser() != nullptr; }

bool BrowserOpenGLView::becomeFirstResponder() {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser) return false;
  // The browser hears of the focus change before AppKit's own handling runs.
  browser->GetHost()->SendFocusEvent(true);
  return NSOpenGLView::becomeFirstResponder();
}

bool BrowserOpenGLView::resignFirstResponder() {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser) return false;
  browser->GetHost()->SendFocusEvent(false);
  return NSOpenGLView::resignFirstResponder();
}

// Edit commands.

void BrowserOpenGLView::RunOnFocusedFrame(void (CefFrame::*operation)()) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser) return;
  CefRefPtr<CefFrame> frame = browser->GetFocusedFrame();
  // A browser may have no focused frame, in which case the command does nothing. The raw pointer
  // is needed because the smart pointer offers no member-pointer call.
  if (frame) (frame.get()->*operation)();
}

void BrowserOpenGLView::undo(NSObject*) { RunOnFocusedFrame(&CefFrame::Undo); }
void BrowserOpenGLView::redo(NSObject*) { RunOnFocusedFrame(&CefFrame::Redo); }
void BrowserOpenGLView::cut(NSObject*) { RunOnFocusedFrame(&CefFrame::Cut); }
void BrowserOpenGLView::copy(NSObject*) { RunOnFocusedFrame(&CefFrame::Copy); }
void BrowserOpenGLView::paste(NSObject*) { RunOnFocusedFrame(&CefFrame::Paste); }
void BrowserOpenGLView::delete_(NSObject*) { RunOnFocusedFrame(&CefFrame::Delete); }
void BrowserOpenGLView::selectAll(NSObject*) { RunOnFocusedFrame(&CefFrame::SelectAll); }

// Resizing and drawing.

void BrowserOpenGLView::setFrame(NSRect frame) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser) return;
  // The new frame is in place before WasResized, because CEF answers that call by asking for the
  // view's size.
  NSOpenGLView::setFrame(frame);
  browser->GetHost()->WasResized();
}

void BrowserOpenGLView::drawRect(NSRect dirtyRect) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  bool live_resize = inLiveResize();
  // Outside a live resize an attached view paints nothing here. After detach the renderer is null
  // as well, so there is no colour to fill with.
  if ((live_resize || !browser) && renderer_) {
    client::osr_view::FillColor fill =
        client::osr_view::BackgroundFill(renderer_->GetBackgroundColor());
    NSColor::colorWithCalibratedRed(fill.red, fill.green, fill.blue, 1.0)->setFill();
    NSRectFill(dirtyRect);
  }
  // Asks for a fresh paint of the page itself; PET_VIEW leaves popup widgets out.
  if (live_resize && browser) browser->GetHost()->Invalidate(PET_VIEW);
}
