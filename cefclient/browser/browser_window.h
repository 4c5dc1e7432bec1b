// The base class of the browser application's browser windows. Of it this
// system uses the two accessors and the three window operations below; the
// browser application's subclass sets the browser when CEF has created it
// and the closing flag when the browser starts to close, and shows, hides
// and focuses its browser's view.
#ifndef CEFCLIENT_BROWSER_BROWSER_WINDOW_H_
#define CEFCLIENT_BROWSER_BROWSER_WINDOW_H_

#include "include/cef_browser.h"

namespace client {

class BrowserWindow {
 public:
  virtual ~BrowserWindow() = default;
  BrowserWindow(const BrowserWindow&) = delete;
  BrowserWindow& operator=(const BrowserWindow&) = delete;

  // A new reference to the browser; null before it exists and after it has gone.
  CefRefPtr<CefBrowser> GetBrowser() const { return browser_; }
  // Whether the browser is closing.
  bool IsClosing() const { return is_closing_; }

  // Show or hide the browser's view; give it or take away the keyboard focus.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void SetFocus(bool focus) = 0;

 protected:
  BrowserWindow() = default;

  CefRefPtr<CefBrowser> browser_;
  bool is_closing_ = false;
};

}  // namespace client

#endif  // CEFCLIENT_BROWSER_BROWSER_WINDOW_H_
