#include "include/cef_application_mac.h"

namespace {
// Constant-initialised, so a category installed during static
// initialisation finds it ready whatever the order of initialisation.
UnderlayOpenGLHostingWindow::CanBecomeKeyWindowMethod category_method = nullptr;
}  // namespace

bool UnderlayOpenGLHostingWindow::canBecomeKeyWindow() const {
  return category_method ? category_method(this) : NSWindow::canBecomeKeyWindow();
}

void UnderlayOpenGLHostingWindow::setCanBecomeKeyWindowMethod(CanBecomeKeyWindowMethod method) {
  category_method = method;
}
