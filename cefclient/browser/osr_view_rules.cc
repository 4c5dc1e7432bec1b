/*
 * Translates AppKit event fields and view geometry into CEF's flags, events and coordinates,
 * keeping no state between calls. KeyEventOf builds its modifiers through EventFlags, which starts
 * from ModifierKeyFlags and adds the keypad or button flag by event type. Integer results that
 * could leave int's range are clamped. MouseEventAt relies on DeviceToLogical, which in turn uses
 * TruncateToInt from here, so the two source files depend on each other.
 */
#include "cefclient/browser/osr_view_rules.h"

#include <climits>
#include <cmath>

#include "cefclient/browser/geometry_util.h"

namespace client {
namespace osr_view {

int TruncateToInt(double value) {
  // Converting NaN or an out-of-range double to int is undefined in C++, so these tests must come
  // before the cast.
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(value);
}

namespace {

int ClampToInt(int64_t value) {
  if (value < INT_MIN) return INT_MIN;
  if (value > INT_MAX) return INT_MAX;
  return static_cast<int>(value);
}

}  // namespace

uint32_t ModifierKeyFlags(uint64_t modifier_flags) {
  uint32_t flags = 0;
  if (modifier_flags & kCapsLockFlag) flags |= EVENTFLAG_CAPS_LOCK_ON;
  if (modifier_flags & kShiftFlag) flags |= EVENTFLAG_SHIFT_DOWN;
  if (modifier_flags & kControlFlag) flags |= EVENTFLAG_CONTROL_DOWN;
  if (modifier_flags & kOptionFlag) flags |= EVENTFLAG_ALT_DOWN;
  if (modifier_flags & kCommandFlag) flags |= EVENTFLAG_COMMAND_DOWN;
  return flags;
}

bool IsKeyPadEvent(uint64_t modifier_flags, unsigned short key_code) {
  // The flag alone is enough; the key codes below catch keypad keys whose event arrives without
  // it.
  if (modifier_flags & kNumericPadFlag) return true;
  switch (key_code) {
    case 65:  // decimal point
    case 67:  // multiply
    case 69:  // plus
    case 71:  // clear
    case 75:  // divide
    case 76:  // enter
    case 78:  // minus
    case 81:  // equals
    case 82:
    case 83:
    case 84:
    case 85:
    case 86:  // digits 0 to 4
    case 87:
    case 88:
    case 89:
    case 91:
    case 92:  // digits 5 to 9
      return true;
    default:
      return false;
  }
}

uint32_t EventFlags(uint64_t type, uint64_t modifier_flags, unsigned short key_code) {
  uint32_t flags = ModifierKeyFlags(modifier_flags);
  // Only key events look at key_code; for mouse events it has no effect. A button's release
  // carries its flag just as the press and drag do.
  switch (type) {
    case kKeyDown:
    case kKeyUp:
    case kFlagsChanged:
      if (IsKeyPadEvent(modifier_flags, key_code)) flags |= EVENTFLAG_IS_KEY_PAD;
      break;
    case kLeftMouseDown:
    case kLeftMouseUp:
    case kLeftMouseDragged:
      flags |= EVENTFLAG_LEFT_MOUSE_BUTTON;
      break;
    case kRightMouseDown:
    case kRightMouseUp:
    case kRightMouseDragged:
      flags |= EVENTFLAG_RIGHT_MOUSE_BUTTON;
      break;
    case kOtherMouseDown:
    case kOtherMouseUp:
    case kOtherMouseDragged:
      flags |= EVENTFLAG_MIDDLE_MOUSE_BUTTON;
      break;
    default:
      break;
  }
  return flags;
}

bool IsKeyUpEvent(uint64_t type, uint64_t modifier_flags, unsigned short key_code) {
  // A flags-changed event does not say whether the key went down or up, so the key code picks the
  // flag to look for: code 56 with kShiftFlag set is a press, without it a release.
  if (type != kFlagsChanged) return type == kKeyUp;
  uint64_t released_when_absent;
  switch (key_code) {
    case 54:
    case 55:
      released_when_absent = kCommandFlag;
      break;
    case 56:
    case 60:
      released_when_absent = kShiftFlag;
      break;
    case 57:
      released_when_absent = kCapsLockFlag;
      break;
    case 58:
    case 61:
      released_when_absent = kOptionFlag;
      break;
    case 59:
    case 62:
      released_when_absent = kControlFlag;
      break;
    case 63:
      released_when_absent = kFunctionFlag;
      break;
    default:
      // An unlisted key code in a flags-changed event counts as not released.
      return false;
  }
  return !(modifier_flags & released_when_absent);
}

CefKeyEvent KeyEventOf(uint64_t type, uint64_t modifier_flags, unsigned short key_code,
                       char16_t first_character, char16_t first_unmodified_character) {
  CefKeyEvent event;
  if (type == kKeyDown || type == kKeyUp) {
    event.character = first_character;
    event.unmodified_character = first_unmodified_character;
  }
  event.native_key_code = key_code;
  event.modifiers = EventFlags(type, modifier_flags, key_code);
  return event;
}

bool IsInside(const CefRect& rect, int x, int y) {
  // Summed in 64 bits, since x plus width may pass int's range. With a width of 0 or less, right
  // is no greater than x, so no point can match.
  int64_t right = static_cast<int64_t>(rect.x) + rect.width;
  int64_t bottom = static_cast<int64_t>(rect.y) + rect.height;
  return x >= rect.x && x < right && y >= rect.y && y < bottom;
}

int PopupOffset(int requested, int shown) {
  // Widened before subtracting, so the difference cannot overflow. A popup requested at 100 and
  // shown at 80 gives 20, and AddClamped(85, 20) then gives 105.
  return ClampToInt(static_cast<int64_t>(requested) - shown);
}

int AddClamped(int value, int offset) { return ClampToInt(static_cast<int64_t>(value) + offset); }

TopLeftPoint FlipToTopLeft(double x, double y, double view_height) {
  // Only y changes: 10 in a view 600 high becomes 590. Applying it twice gives the first point
  // back.
  return TopLeftPoint{x, view_height - y};
}

CefMouseEvent MouseEventAt(int x, int y, float scale, uint32_t modifiers) {
  CefMouseEvent event;
  // Each axis is floored on its own: pixel 301 at scale 2 gives 150.
  event.x = DeviceToLogical(x, scale);
  event.y = DeviceToLogical(y, scale);
  event.modifiers = modifiers;
  return event;
}

FillColor BackgroundFill(cef_color_t argb) {
  // 0xFF336699 has red 0x33, which is 51, and gives 0.2.
  return FillColor{static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                   static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                   static_cast<float>(argb & 0xFF) / 255.0f};
}

// NaN fails both comparisons and is refused, as is 0, so an accepted scale can be divided by.
bool IsAcceptedScaleFactor(float scale) { return scale >= 1.0f && scale <= 4.0f; }

}  // namespace osr_view
}  // namespace client
