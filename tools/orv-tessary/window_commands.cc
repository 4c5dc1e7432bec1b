// {"do":"window_call","method":"canBecomeKeyWindow"} asks a borderless
// UnderlayOpenGLHostingWindow, the window class of the CEF framework, and
// writes {"result":V}.
#include "include/cef_application_mac.h"
#include "stand_in.h"

namespace stand_in {
namespace {

ORV_STAND_IN_COMMAND("window_call", ORV_KEYS("method"), [](const Json::Value& command) {
  const std::string method = Text(command, "method", "");
  if (method != "canBecomeKeyWindow")
    throw Malformed("the window has no method \"" + method + "\" here");
  auto* window = static_cast<UnderlayOpenGLHostingWindow*>(
      (new UnderlayOpenGLHostingWindow())
          ->initWithContentRect(NSMakeRect(0, 0, 400, 300), NSWindowStyleMaskBorderless,
                                NSBackingStoreBuffered, false));
  Emit("result", window->canBecomeKeyWindow());
  window->release();
});

}  // namespace
}  // namespace stand_in
