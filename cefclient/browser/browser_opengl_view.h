// BrowserOpenGLView: the view in which the browser application shows a
// windowless (off-screen rendered) CEF browser. It converts positions,
// scale and modifier flags, handles focus, edit commands, resizing and the
// background fill, and passes mouse, key, text-input and scroll-wheel input
// to the browser's host. Everything runs on the main thread.
//
//   BrowserOpenGLView* view = (new BrowserOpenGLView())->initWithFrame(
//       frame, browser_window, renderer);
//   ... [window contentView] addSubview: view ...
//   view->detach();  // when the browser goes away
//
// The view's work is split over files: browser_opengl_view.cc (creation,
// positions and mouse events, scale, focus, edit commands, resizing,
// drawing), browser_opengl_view_input.cc (mouse, key, text and wheel
// input) and a drag file of its own (drag and drop).
#ifndef CEFCLIENT_BROWSER_BROWSER_OPENGL_VIEW_H_
#define CEFCLIENT_BROWSER_BROWSER_OPENGL_VIEW_H_

#include "AppKit/NSDragging.h"
#include "AppKit/NSOpenGLView.h"
#include "AppKit/NSPasteboard.h"
#include "include/cef_browser.h"
#include "include/cef_drag_data.h"
#include "include/cef_frame.h"
#include "macos/scoped_nsobject.h"

class NSArray;
class NSImage;
class NSNotification;
class NSString;
class NSTrackingArea;
class NSURL;

namespace client {
class BrowserWindow;
class OsrRenderer;
}  // namespace client

class BrowserOpenGLView : public NSOpenGLView, public NSPasteboardOwner {
 public:
  // initWithFrame:andBrowserWindow:andRenderer: neither the browser window
  // nor the renderer is retained: the browser application keeps them alive
  // while the view is attached. Nil (the object released) when the OpenGL
  // view cannot be made.
  BrowserOpenGLView* initWithFrame(NSRect frame, client::BrowserWindow* browserWindow,
                                   client::OsrRenderer* renderer);
  using NSOpenGLView::initWithFrame;
  // Forgets the browser window and the renderer.
  void detach();
  // The browser window's browser; null when detached or without a browser.
  CefRefPtr<CefBrowser> getBrowser();

  // Backing pixels per view point, always within 1 to 4.
  float getDeviceScaleFactor() const { return device_scale_factor_; }
  // Takes `scale` when it is new and within 1 to 4; the host then hears of
  // the new screen and size.
  void setDeviceScaleFactor(float scale);
  // The window's backingScaleFactor (1 without a window), taken as above.
  void resetDeviceScaleFactor();
  // The window's backing-properties-changed notification, once the browser
  // application has registered the view for it.
  void windowDidChangeBackingProperties(NSNotification* notification);
  NSPoint convertPointToBackingInternal(NSPoint point) const;
  NSPoint convertPointFromBackingInternal(NSPoint point) const;
  NSRect convertRectToBackingInternal(NSRect rect) const;
  NSRect convertRectFromBackingInternal(NSRect rect) const;

  // Focus: only a view with a browser takes it, and tells the host.
  bool canBecomeKeyView() override;
  bool acceptsFirstResponder() override;
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  // The edit menu's commands, on the browser's focused frame.
  void undo(NSObject* sender);
  void redo(NSObject* sender);
  void cut(NSObject* sender);
  void copy(NSObject* sender);
  void paste(NSObject* sender);
  void delete_(NSObject* sender);  // delete: (a C++ keyword)
  void selectAll(NSObject* sender);

  // Without a browser the frame stays as it is.
  void setFrame(NSRect frame) override;
  // Fills with the background colour during live resize or without a
  // browser; asks the browser for a new paint during live resize.
  void drawRect(NSRect dirtyRect) override;

  // Input (browser_opengl_view_input.cc).
  void mouseDown(NSEvent* event) override;
  void mouseUp(NSEvent* event) override;
  void rightMouseDown(NSEvent* event) override;
  void rightMouseUp(NSEvent* event) override;
  void otherMouseDown(NSEvent* event) override;
  void otherMouseUp(NSEvent* event) override;
  void mouseMoved(NSEvent* event) override;
  void mouseDragged(NSEvent* event) override;
  void rightMouseDragged(NSEvent* event) override;
  void otherMouseDragged(NSEvent* event) override;
  void mouseEntered(NSEvent* event) override;
  void mouseExited(NSEvent* event) override;
  void keyDown(NSEvent* event) override;
  void keyUp(NSEvent* event) override;
  void flagsChanged(NSEvent* event) override;
  void scrollWheel(NSEvent* event) override;
  // The host's text input context; nil without a browser.
  NSTextInputContext* inputContext() override;

  // Positions and events.
  // The event's position in view points, origin at the top-left corner.
  NSPoint getClickPointForEvent(NSEvent* event) const;
  // A window point in view points, origin at the top-left corner.
  NSPoint flipWindowPointToView(const NSPoint& windowPoint) const;
  // The mouse event of `event`: logical position (shifted when over a
  // moved popup widget) and CEF flags.
  void getMouseEvent(CefMouseEvent& mouseEvent, NSEvent* event);
  int getModifiersForEvent(NSEvent* event) const;
  bool isKeyPadEvent(NSEvent* event) const;
  // Popup widget, in backing pixels; false and 0 without a renderer.
  bool isOverPopupWidgetX(int x, int y) const;
  int getPopupXOffset() const;
  int getPopupYOffset() const;
  void applyPopupOffsetToX(int& x, int& y) const;

  // Input support (browser_opengl_view_input.cc).
  void sendMouseClick(NSEvent* event, cef_mouse_button_type_t button, bool isUp);
  void getKeyEvent(CefKeyEvent& keyEvent, NSEvent* event) const;
  bool isKeyUpEvent(NSEvent* event) const;
  void sendScrollWheelEvet(NSEvent* event);
  void shortCircuitScrollWheelEvent(NSEvent* event);

  // Empties the drag state: no drag data, no pasteboard, no file type,
  // both operations 0.
  void resetDragDrop();

  // Drag and drop (browser_opengl_view_drag.cc).
  // startDragging:allowedOps:point: a drag out of the page: `dragData` goes
  // onto the drag pasteboard as promised types and the window is asked to
  // drag from `point` (window coordinates). YES; NO only for null data.
  BOOL startDragging(CefRefPtr<CefDragData> dragData, NSDragOperation allowedOps, NSPoint point);
  // setCurrentDragOp: the operation the page accepts, answered while the
  // view is the drop target.
  void setCurrentDragOp(NSDragOperation op) { current_drag_op_ = op; }
  // draggingSession:sourceOperationMaskForDraggingContext: what the page
  // allows, for either context.
  NSDragOperation draggingSession(NSDraggingSession* session, NSDraggingContext context);
  // pasteboard:provideDataForType: the data of a promised type, while a
  // drag of this view is held; nothing for a type it did not offer.
  void pasteboard(NSPasteboard* sender, NSString* type) override;
  // namesOfPromisedFilesDroppedAtDestination: writes the dragged file into
  // the folder of a file URL (an absolute path naming an existing folder;
  // nothing is written for an empty or relative one), under the last
  // component of its name only, and answers its full path; nil when
  // anything is amiss or the write is short.
  NSArray* namesOfPromisedFilesDroppedAtDestination(NSURL* dropDestination);
  // draggedImage:endedAt:operation: tells the host where (screen
  // coordinates) and how the drag ended, and empties the drag state.
  void draggedImage(NSImage* image, NSPoint screenPoint, NSDragOperation operation);
  // The dragging destination: a drag from elsewhere, or this view's own.
  NSDragOperation draggingEntered(NSDraggingInfo* info);
  NSDragOperation draggingUpdated(NSDraggingInfo* info);
  void draggingExited(NSDraggingInfo* info);
  BOOL prepareForDragOperation(NSDraggingInfo* info);
  BOOL performDragOperation(NSDraggingInfo* info);
  // getMouseEvent:forDragInfo: the drag's logical position (no popup shift)
  // and the keyboard's modifiers now.
  void getMouseEvent(CefMouseEvent& mouseEvent, NSDraggingInfo* info);

 protected:
  // Stops observing the window's backing changes, lets go of the tracking
  // area and of what a drag held.
  void dealloc() override;

 private:
  // The edit commands' common road: `operation` on the focused frame.
  void RunOnFocusedFrame(void (CefFrame::*operation)());
  // The event's position in backing pixels, truncated to int.
  void BackingPixelsOfEvent(NSEvent* event, int* x, int* y) const;
  // Drag support: the drag pasteboard from `current_drag_data_`, and drop
  // data from a pasteboard's text and existing files.
  void fillPasteboard();
  void populateDropData(CefRefPtr<CefDragData> data, NSPasteboard* pasteboard);

  macos::scoped_nsobject<NSTrackingArea> tracking_area_;
  client::BrowserWindow* browser_window_ = nullptr;
  client::OsrRenderer* renderer_ = nullptr;
  NSPoint last_mouse_pos_;
  NSPoint cur_mouse_pos_;
  bool rotating_ = false;
  bool was_last_mouse_down_on_view_ = false;
  float device_scale_factor_ = 1.0f;

  // Drag and drop.
  CefRefPtr<CefDragData> current_drag_data_;
  NSDragOperation current_drag_op_ = NSDragOperationNone;
  NSDragOperation current_allowed_ops_ = NSDragOperationNone;
  macos::scoped_nsobject<NSPasteboard> pasteboard_;
  macos::scoped_nsobject<NSString> fileUTI_;  // a CFString, toll-free as NSString

  // The scroll gesture's local monitor; nil when no gesture is under way.
  NSObject* endWheelMonitor_ = nullptr;
};

#endif  // CEFCLIENT_BROWSER_BROWSER_OPENGL_VIEW_H_
