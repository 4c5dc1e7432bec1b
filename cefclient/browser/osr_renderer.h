// The browser application's OpenGL renderer of an off-screen browser. This
// system builds its two rotation operations; the rest is a small stand-in
// for what the off-screen view reads of it: the background colour and the
// two popup rectangles.
#ifndef CEFCLIENT_BROWSER_OSR_RENDERER_H_
#define CEFCLIENT_BROWSER_OSR_RENDERER_H_

#include "include/internal/cef_types_wrappers.h"

namespace client {

class OsrRenderer {
 public:
  struct Settings {
    // ARGB: alpha in the top byte, then red, green, blue.
    cef_color_t background_color = 0xFFFFFFFF;
  };

  explicit OsrRenderer(const Settings& settings) : settings_(settings) {}
  virtual ~OsrRenderer() = default;
  OsrRenderer(const OsrRenderer&) = delete;
  OsrRenderer& operator=(const OsrRenderer&) = delete;

  cef_color_t GetBackgroundColor() const { return settings_.background_color; }
  void SetBackgroundColor(cef_color_t color) { settings_.background_color = color; }

  // Where the popup widget is drawn (shown), and where the browser asked
  // for it (requested, of which x and y count), in the view's backing pixels.
  const CefRect& popup_rect() const { return popup_rect_; }
  const CefRect& original_popup_rect() const { return original_popup_rect_; }
  void SetPopupRects(const CefRect& shown, const CefRect& requested) {
    popup_rect_ = shown;
    original_popup_rect_ = requested;
  }

  // The picture's rotation: SetSpin stores both values; IncrementSpin
  // subtracts the steps from them.
  virtual void SetSpin(float spinX, float spinY);
  virtual void IncrementSpin(float spinDX, float spinDY);
  float spin_x() const { return spin_x_; }
  float spin_y() const { return spin_y_; }

 private:
  Settings settings_;
  CefRect popup_rect_;
  CefRect original_popup_rect_;
  float spin_x_ = 0;
  float spin_y_ = 0;
};

}  // namespace client

#endif  // CEFCLIENT_BROWSER_OSR_RENDERER_H_
