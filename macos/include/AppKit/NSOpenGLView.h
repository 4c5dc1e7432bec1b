// A view drawn with OpenGL; it keeps its pixel format.
#ifndef MACOS_APPKIT_NSOPENGLVIEW_H_
#define MACOS_APPKIT_NSOPENGLVIEW_H_

#include "AppKit/NSOpenGLPixelFormat.h"
#include "AppKit/NSView.h"

class NSOpenGLView : public NSView {
 public:
  // initWithFrame:pixelFormat: retains the pixel format; nil (the object
  // released) without one.
  virtual NSOpenGLView* initWithFrame(NSRect frame, NSOpenGLPixelFormat* format);
  NSView* initWithFrame(NSRect frame) override;
  NSOpenGLPixelFormat* pixelFormat() const { return pixel_format_; }

  bool wantsBestResolutionOpenGLSurface() const { return best_resolution_; }
  void setWantsBestResolutionOpenGLSurface(bool flag) { best_resolution_ = flag; }

 protected:
  void dealloc() override;

 private:
  NSOpenGLPixelFormat* pixel_format_ = nullptr;
  bool best_resolution_ = false;
};

#endif  // MACOS_APPKIT_NSOPENGLVIEW_H_
