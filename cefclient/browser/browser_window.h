// The base class of the browser application's browser windows. Of it this
// system uses the two accessors below; the browser application's subclass
// sets the browser when CEF has created it and the closing flag when the
// browser starts to close.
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

 protected:
  BrowserWindow() = default;

  CefRefPtr<CefBrowser> browser_;
  bool is_closing_ = false;
};

}  // namespace client

#endif  // CEFCLIENT_BROWSER_BROWSER_WINDOW_H_
