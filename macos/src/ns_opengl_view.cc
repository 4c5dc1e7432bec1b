/*
 * Makes a view that holds its pixel format until dealloc. Given no format, the initialiser
 * releases the view and answers null, so callers must go on with the returned pointer.
 */
#include "AppKit/NSOpenGLView.h"

NSOpenGLView* NSOpenGLView::initWithFrame(NSRect frame, NSOpenGLPixelFormat* format) {
  if (!format || !NSView::initWithFrame(frame)) {
    release();
    return nullptr;
  }
  pixel_format_ = NSRetain(format);
  return this;
}

NSView* NSOpenGLView::initWithFrame(NSRect frame) {
  static const NSOpenGLPixelFormatAttribute kDefault[] = {NSOpenGLPFADoubleBuffer, 0};
  NSOpenGLPixelFormat* format = (new NSOpenGLPixelFormat())->initWithAttributes(kDefault);
  NSOpenGLView* view = initWithFrame(frame, format);
  // A view that was set up holds its own reference by now.
  NSRelease(format);
  return view;
}

void NSOpenGLView::dealloc() {
  NSRelease(pixel_format_);
  NSView::dealloc();
}
