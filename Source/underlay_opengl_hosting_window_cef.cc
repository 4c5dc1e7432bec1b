// The category "cef" on the framework's UnderlayOpenGLHostingWindow: every
// such window can become the key window, borderless or not, so the browser
// it hosts can take keyboard input.
#include "include/cef_application_mac.h"

namespace {

bool CanBecomeKeyWindow(const UnderlayOpenGLHostingWindow*) { return true; }

// Installed when the program starts, as the runtime loads a category.
const bool category_installed =
    (UnderlayOpenGLHostingWindow::setCanBecomeKeyWindowMethod(&CanBecomeKeyWindow), true);

}  // namespace
