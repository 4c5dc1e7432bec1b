// The off-screen view's translation rules as pure functions of event
// fields (type, key code, modifier flags, positions, scale), apart from
// AppKit so that they run and are tested on their own. Event types and
// modifier flags carry AppKit's published values; results carry CEF's.
#ifndef CEFCLIENT_BROWSER_OSR_VIEW_RULES_H_
#define CEFCLIENT_BROWSER_OSR_VIEW_RULES_H_

#include <cstdint>

#include "include/internal/cef_types_wrappers.h"

namespace client {
namespace osr_view {

// AppKit event types that the rules tell apart.
enum EventType : uint64_t {
  kLeftMouseDown = 1,
  kLeftMouseUp = 2,
  kRightMouseDown = 3,
  kRightMouseUp = 4,
  kLeftMouseDragged = 6,
  kRightMouseDragged = 7,
  kKeyDown = 10,
  kKeyUp = 11,
  kFlagsChanged = 12,
  kOtherMouseDown = 25,
  kOtherMouseUp = 26,
  kOtherMouseDragged = 27,
};

// AppKit modifier flags of the 64-bit flag word.
enum ModifierFlag : uint64_t {
  kCapsLockFlag = 1ull << 16,
  kShiftFlag = 1ull << 17,
  kControlFlag = 1ull << 18,
  kOptionFlag = 1ull << 19,
  kCommandFlag = 1ull << 20,
  kNumericPadFlag = 1ull << 21,
  kFunctionFlag = 1ull << 23,
};

// Scroll phases that end a trackpad gesture or start it.
const uint64_t kPhaseBegan = 1;
const uint64_t kPhaseEnded = 8;
const uint64_t kPhaseCancelled = 16;

// `value` truncated toward zero, clamped to int's range; NaN gives 0.
int TruncateToInt(double value);

// The CEF flags of the five modifier keys (Caps Lock, Shift, Control,
// Option, Command) held in `modifier_flags`.
uint32_t ModifierKeyFlags(uint64_t modifier_flags);
// A keypad key: the numeric-pad flag, or one of the keypad's key codes.
bool IsKeyPadEvent(uint64_t modifier_flags, unsigned short key_code);
// The CEF flags of an event: its modifier keys, the keypad flag for key
// events of the keypad, and the button flag of mouse button events.
uint32_t EventFlags(uint64_t type, uint64_t modifier_flags, unsigned short key_code);
// Whether a key event releases a key: key up, or a flags-changed event of
// one of the ten modifier keys whose flag is no longer held.
bool IsKeyUpEvent(uint64_t type, uint64_t modifier_flags, unsigned short key_code);
// The key event of a key up, key down or flags-changed event, type left
// 0: characters are the first UTF-16 units of the event's texts (0 when
// empty, and always 0 for flags changed).
CefKeyEvent KeyEventOf(uint64_t type, uint64_t modifier_flags, unsigned short key_code,
                       char16_t first_character, char16_t first_unmodified_character);

// (x, y) lies in `rect`: left and top edges inside, right and bottom edges
// outside; an empty rectangle holds nothing.
bool IsInside(const CefRect& rect, int x, int y);
// How far the browser's requested popup position lies from where it is
// shown, clamped to int's range.
int PopupOffset(int requested, int shown);
// `value` plus `offset`, clamped to int's range.
int AddClamped(int value, int offset);

// A window point in view points with the origin at the top-left corner.
struct TopLeftPoint {
  double x;
  double y;
};
TopLeftPoint FlipToTopLeft(double x, double y, double view_height);

// The mouse event at backing pixel (x, y) at `scale`, with `modifiers`.
CefMouseEvent MouseEventAt(int x, int y, float scale, uint32_t modifiers);

// The background fill of an ARGB colour: red, green and blue from 0 to 1,
// each divided in single precision; the alpha byte is not used.
struct FillColor {
  float red;
  float green;
  float blue;
};
FillColor BackgroundFill(cef_color_t argb);

// Scale factors the view accepts: 1 to 4, both included.
bool IsAcceptedScaleFactor(float scale);

}  // namespace osr_view
}  // namespace client

#endif  // CEFCLIENT_BROWSER_OSR_VIEW_RULES_H_
