// The view's input handlers: mouse buttons and moves (with the Shift+right
// button rotation and the popup-release rule), keys with text input, and
// the scroll wheel with its gesture monitor.
#include <memory>

#include "AppKit/NSEvent.h"
#include "AppKit/NSTextInputContext.h"
#include "cefclient/browser/browser_opengl_view.h"
#include "cefclient/browser/osr_renderer.h"
#include "cefclient/browser/osr_view_rules.h"

namespace {

// The rules carry AppKit's published values so that they stand apart from
// AppKit; here, where both meet, each value is tied to AppKit's own.
namespace rules = client::osr_view;
// Both sides are widened to 64 bits, so constants of different enum types and sizes compare by
// value alone.
constexpr bool Same(uint64_t rule, uint64_t appkit) { return rule == appkit; }
// Event types are handed to the rules as raw AppKit values, so a mismatch would misread events
// without any other sign.
static_assert(Same(rules::kLeftMouseDown, NSEventTypeLeftMouseDown) &&
                  Same(rules::kLeftMouseUp, NSEventTypeLeftMouseUp) &&
                  Same(rules::kRightMouseDown, NSEventTypeRightMouseDown) &&
                  Same(rules::kRightMouseUp, NSEventTypeRightMouseUp) &&
                  Same(rules::kLeftMouseDragged, NSEventTypeLeftMouseDragged) &&
                  Same(rules::kRightMouseDragged, NSEventTypeRightMouseDragged) &&
                  Same(rules::kKeyDown, NSEventTypeKeyDown) &&
                  Same(rules::kKeyUp, NSEventTypeKeyUp) &&
                  Same(rules::kFlagsChanged, NSEventTypeFlagsChanged) &&
                  Same(rules::kOtherMouseDown, NSEventTypeOtherMouseDown) &&
                  Same(rules::kOtherMouseUp, NSEventTypeOtherMouseUp) &&
                  Same(rules::kOtherMouseDragged, NSEventTypeOtherMouseDragged),
              "event types differ from AppKit's");
// rightMouseDown tests kShiftFlag directly against AppKit's modifierFlags.
static_assert(Same(rules::kCapsLockFlag, NSEventModifierFlagCapsLock) &&
                  Same(rules::kShiftFlag, NSEventModifierFlagShift) &&
                  Same(rules::kControlFlag, NSEventModifierFlagControl) &&
                  Same(rules::kOptionFlag, NSEventModifierFlagOption) &&
                  Same(rules::kCommandFlag, NSEventModifierFlagCommand) &&
                  Same(rules::kNumericPadFlag, NSEventModifierFlagNumericPad) &&
                  Same(rules::kFunctionFlag, NSEventModifierFlagFunction),
              "modifier flags differ from AppKit's");
// scrollWheel and shortCircuitScrollWheelEvent compare AppKit's phase with these. If they
// differed, the monitor might never be added, or never removed.
static_assert(Same(rules::kPhaseBegan, NSEventPhaseBegan) &&
                  Same(rules::kPhaseEnded, NSEventPhaseEnded) &&
                  Same(rules::kPhaseCancelled, NSEventPhaseCancelled),
              "scroll phases differ from AppKit's");

// The first UTF-16 unit of `text`, 0 when it is empty.
char16_t FirstUnit(NSString* text) {
  if (!text || text->length() == 0) return 0;
  // One unit is not always a whole character: "é" gives 0x00E9, but U+1F600 gives only its high
  // surrogate, 0xD83D.
  std::u16string units = CefString(text->string()).ToString16();
  return units.empty() ? 0 : units[0];
}

}  // namespace

// Mouse buttons.

void BrowserOpenGLView::sendMouseClick(NSEvent* event, cef_mouse_button_type_t button, bool isUp) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser) return;
  CefMouseEvent mouseEvent;
  getMouseEvent(mouseEvent, event);

  // A release over a moved popup widget whose press fell outside it would
  // reach the page at the shifted place; it is dropped.
  int x, y;
  // The unshifted position is computed again, because mouseEvent may already carry the popup shift
  // and could no longer be tested against the popup's rectangle.
  BackingPixelsOfEvent(event, &x, &y);
  if (!isUp) {
    // True when the press fell outside the popup. The one flag serves all buttons, so the latest
    // press of any of them decides.
    was_last_mouse_down_on_view_ = !isOverPopupWidgetX(x, y);
  } else if (was_last_mouse_down_on_view_ && isOverPopupWidgetX(x, y) &&
             (getPopupXOffset() != 0 || getPopupYOffset() != 0)) {
    // With a shifted popup covering x 100 to 300, a press at x 50 and a release inside the popup
    // ends here. A press inside the popup leaves the flag false, so its release is sent; with both
    // offsets 0 the release is sent in either case.
    return;
  }
  browser->GetHost()->SendMouseClickEvent(mouseEvent, button, isUp,
                                          static_cast<int>(event->clickCount()));
}

void BrowserOpenGLView::mouseDown(NSEvent* event) { sendMouseClick(event, MBT_LEFT, false); }
void BrowserOpenGLView::mouseUp(NSEvent* event) { sendMouseClick(event, MBT_LEFT, true); }
// Every button other than left and right is reported as the middle one.
void BrowserOpenGLView::otherMouseDown(NSEvent* event) { sendMouseClick(event, MBT_MIDDLE, false); }
void BrowserOpenGLView::otherMouseUp(NSEvent* event) { sendMouseClick(event, MBT_MIDDLE, true); }

void BrowserOpenGLView::rightMouseDown(NSEvent* event) {
  if (event->modifierFlags() & client::osr_view::kShiftFlag) {
    // Both positions start at the press, so the first move measures its distance from there. The
    // press itself is not sent to the page.
    cur_mouse_pos_ = last_mouse_pos_ = getClickPointForEvent(event);
    rotating_ = true;
    return;
  }
  sendMouseClick(event, MBT_RIGHT, false);
}

void BrowserOpenGLView::rightMouseUp(NSEvent* event) {
  // The rotation flag decides, not the Shift key: letting go of Shift first still ends the
  // rotation, and the page gets no release for a press it never saw.
  if (rotating_) {
    if (renderer_) renderer_->SetSpin(0, 0);
    rotating_ = false;
    setNeedsDisplay(true);
    return;
  }
  sendMouseClick(event, MBT_RIGHT, true);
}

// Mouse moves.

void BrowserOpenGLView::mouseMoved(NSEvent* event) {
  // This check comes first, so without a browser a rotation does not advance either.
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser) return;
  if (rotating_) {
    cur_mouse_pos_ = getClickPointForEvent(event);
    if (renderer_) {
      // The renderer gets the step since the last move, not the distance from the press: going
      // from (100, 80) to (112, 75) adds 12 and -5. Since y counts from the top, a negative step
      // means upwards.
      renderer_->IncrementSpin(static_cast<float>(cur_mouse_pos_.x - last_mouse_pos_.x),
                               static_cast<float>(cur_mouse_pos_.y - last_mouse_pos_.y));
    }
    last_mouse_pos_ = cur_mouse_pos_;
    setNeedsDisplay(true);
    return;
  }
  CefMouseEvent mouseEvent;
  getMouseEvent(mouseEvent, event);
  // False means that the pointer is still in the view; mouseExited passes true to report that it
  // left.
  browser->GetHost()->SendMouseMoveEvent(mouseEvent, false);
}

void BrowserOpenGLView::mouseDragged(NSEvent* event) { mouseMoved(event); }
// While a button is held AppKit sends dragged events instead of moves, so a rotation with the
// right button advances through this call.
void BrowserOpenGLView::rightMouseDragged(NSEvent* event) { mouseMoved(event); }
void BrowserOpenGLView::otherMouseDragged(NSEvent* event) { mouseMoved(event); }
void BrowserOpenGLView::mouseEntered(NSEvent* event) { mouseMoved(event); }

void BrowserOpenGLView::mouseExited(NSEvent* event) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser) return;
  CefMouseEvent mouseEvent;
  getMouseEvent(mouseEvent, event);
  browser->GetHost()->SendMouseMoveEvent(mouseEvent, true);
}

// Keys and text input.

void BrowserOpenGLView::keyDown(NSEvent* event) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  // Modifier changes arrive here through flagsChanged when they are not releases, and go no
  // further.
  if (!browser || event->type() == NSEventTypeFlagsChanged) return;
  // CEF builds the key events of a press itself, around the input method.
  browser->GetHost()->HandleKeyEventBeforeTextInputClient(event);
  // The input context must see the event between the two host calls, which bracket it so that CEF
  // can collect what the input method makes of the key.
  if (NSTextInputContext* context = inputContext()) context->handleEvent(event);
  browser->GetHost()->HandleKeyEventAfterTextInputClient(event);
}

void BrowserOpenGLView::keyUp(NSEvent* event) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser) return;
  CefKeyEvent keyEvent;
  getKeyEvent(keyEvent, event);
  // Set explicitly because flagsChanged also sends modifier releases here, and their event type is
  // not a key-up.
  keyEvent.type = KEYEVENT_KEYUP;
  browser->GetHost()->SendKeyEvent(keyEvent);
}

void BrowserOpenGLView::flagsChanged(NSEvent* event) {
  if (isKeyUpEvent(event)) {
    keyUp(event);
  } else {
    keyDown(event);
  }
}

NSTextInputContext* BrowserOpenGLView::inputContext() {
  CefRefPtr<CefBrowser> browser = getBrowser();
  return browser ? browser->GetHost()->GetNSTextInputContext() : nullptr;
}

void BrowserOpenGLView::getKeyEvent(CefKeyEvent& keyEvent, NSEvent* event) const {
  keyEvent = client::osr_view::KeyEventOf(event->type(), event->modifierFlags(), event->keyCode(),
                                          FirstUnit(event->characters()),
                                          FirstUnit(event->charactersIgnoringModifiers()));
}

bool BrowserOpenGLView::isKeyUpEvent(NSEvent* event) const {
  return client::osr_view::IsKeyUpEvent(event->type(), event->modifierFlags(), event->keyCode());
}

// Scroll wheel.

void BrowserOpenGLView::scrollWheel(NSEvent* event) {
  // The second condition keeps at most one monitor alive; a further began event during a gesture
  // adds none.
  if (event->phase() == client::osr_view::kPhaseBegan && !endWheelMonitor_) {
    // The handler holds the view, as a block would, until it is removed.
    retain();
    // The deleter balances the retain above. Copies of the handler share one count, so the view is
    // released once, when the last copy goes.
    std::shared_ptr<BrowserOpenGLView> view(this, [](BrowserOpenGLView* v) { v->release(); });
    endWheelMonitor_ = NSEvent::addLocalMonitorForEventsMatchingMask(
        NSEventMaskScrollWheel, [view](NSEvent* monitored) {
          view->shortCircuitScrollWheelEvent(monitored);
          // Returning the event lets AppKit deliver it as usual; a null return would swallow it.
          return monitored;
        });
  }
  sendScrollWheelEvet(event);
}

void BrowserOpenGLView::shortCircuitScrollWheelEvent(NSEvent* event) {
  // The monitor sees all scroll events of the application, so those in the middle of a gesture are
  // left to normal delivery.
  if (event->phase() != client::osr_view::kPhaseEnded &&
      event->phase() != client::osr_view::kPhaseCancelled) {
    return;
  }
  // The end of a gesture reaches the browser even when the pointer has left
  // the view.
  sendScrollWheelEvet(event);
  if (endWheelMonitor_) {
    NSObject* monitor = endWheelMonitor_;
    // The field is cleared first because removing the monitor can drop the handler's hold on the
    // view, after which its fields may no longer be touched.
    endWheelMonitor_ = nullptr;
    NSEvent::removeMonitor(monitor);
  }
}

void BrowserOpenGLView::sendScrollWheelEvet(NSEvent* event) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser) return;
  CGEventRef cgEvent = event->CGEvent();
  // Axis 2 is the horizontal one and axis 1 the vertical, so they are read in swapped order. Point
  // deltas are in pixels rather than lines: 0 on axis 2 and -12 on axis 1 give deltaX 0 and deltaY
  // -12.
  int deltaX =
      static_cast<int>(CGEventGetIntegerValueField(cgEvent, kCGScrollWheelEventPointDeltaAxis2));
  int deltaY =
      static_cast<int>(CGEventGetIntegerValueField(cgEvent, kCGScrollWheelEventPointDeltaAxis1));
  CefMouseEvent mouseEvent;
  // The wheel position gets the same popup shift as clicks, so scrolling over a moved popup widget
  // reaches its original place.
  getMouseEvent(mouseEvent, event);
  browser->GetHost()->SendMouseWheelEvent(mouseEvent, deltaX, deltaY);
}
