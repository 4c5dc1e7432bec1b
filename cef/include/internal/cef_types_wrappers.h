// C++ forms of CEF's plain structures: each starts zero-filled.
#ifndef CEF_INCLUDE_INTERNAL_CEF_TYPES_WRAPPERS_H_
#define CEF_INCLUDE_INTERNAL_CEF_TYPES_WRAPPERS_H_

#include "include/internal/cef_types.h"

// Derives C++ types from the C structs without adding data members, so each converts implicitly to
// its base struct.
class CefRect : public cef_rect_t {
 public:
  CefRect() : cef_rect_t{} {}
  CefRect(int x_value, int y_value, int width_value, int height_value)
      : cef_rect_t{x_value, y_value, width_value, height_value} {}
  // A negative size counts as empty too: 10 by -1 is empty, 1 by 1 is not.
  bool IsEmpty() const { return width <= 0 || height <= 0; }
  void Set(int x_value, int y_value, int width_value, int height_value) {
    x = x_value;
    y = y_value;
    width = width_value;
    height = height_value;
  }
};

// Empty rectangles get no special treatment: {0,0,0,0} and {5,5,0,0} differ.
inline bool operator==(const CefRect& a, const CefRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
inline bool operator!=(const CefRect& a, const CefRect& b) { return !(a == b); }

class CefMouseEvent : public cef_mouse_event_t {
 public:
  CefMouseEvent() : cef_mouse_event_t{} {}
};

class CefKeyEvent : public cef_key_event_t {
 public:
  // Zero is also KEYEVENT_RAWKEYDOWN, so an event whose type is never set reads as a raw key
  // press.
  CefKeyEvent() : cef_key_event_t{} {}
};

#endif  // CEF_INCLUDE_INTERNAL_CEF_TYPES_WRAPPERS_H_
