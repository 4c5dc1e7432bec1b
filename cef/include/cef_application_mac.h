// What the CEF framework exports for the application's windows on macOS.
#ifndef CEF_INCLUDE_CEF_APPLICATION_MAC_H_
#define CEF_INCLUDE_CEF_APPLICATION_MAC_H_

#include "AppKit/NSWindow.h"

// The window class for windows that host CEF's OpenGL content beneath other
// views. The framework gives it no canBecomeKeyWindow of its own: a window
// answers as NSWindow does unless the program's category replaces the
// method, which then answers for every such window (as an Objective-C
// category replaces a method of its class).
class UnderlayOpenGLHostingWindow : public NSWindow {
 public:
  bool canBecomeKeyWindow() const override;

  using CanBecomeKeyWindowMethod = bool (*)(const UnderlayOpenGLHostingWindow* window);
  // Installs a category's method; null takes it away again.
  static void setCanBecomeKeyWindowMethod(CanBecomeKeyWindowMethod method);
};

#endif  // CEF_INCLUDE_CEF_APPLICATION_MAC_H_
