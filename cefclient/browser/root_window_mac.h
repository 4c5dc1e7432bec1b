// The browser application's root window on macOS: one NSWindow holding one
// browser window. The browser application implements it; the window's
// delegate (RootWindowDelegate) reads and changes it only through what is
// declared here.
#ifndef CEFCLIENT_BROWSER_ROOT_WINDOW_MAC_H_
#define CEFCLIENT_BROWSER_ROOT_WINDOW_MAC_H_

#include "cefclient/browser/browser_window.h"
#include "include/cef_browser.h"

class NSWindow;

namespace client {

class RootWindowMac {
 public:
  // The browser application's keeper of root windows.
  class Delegate {
   public:
    // `root_window` has gone: both its window and its browser are destroyed.
    virtual void OnRootWindowDestroyed(RootWindowMac* root_window) = 0;

   protected:
    virtual ~Delegate() = default;
  };

  // The browser of the browser window; null without a browser window or
  // before the browser exists and after it has gone.
  virtual CefRefPtr<CefBrowser> GetBrowser() const = 0;
  // The browser window; null when there is none.
  virtual BrowserWindow* browser_window() const = 0;

  // The root window's reference to its window; nil once it is cleared. The
  // window delegate gives that reference up when the window closes.
  virtual NSWindow* window() const = 0;
  // Forgets the window (without releasing it: its reference was given up).
  virtual void ClearWindow() = 0;
  // The window has been destroyed.
  virtual void SetWindowDestroyed() = 0;
  // Whether the browser has already been destroyed.
  virtual bool IsBrowserDestroyed() const = 0;
  virtual Delegate* delegate() const = 0;

 protected:
  virtual ~RootWindowMac() = default;
};

}  // namespace client

#endif  // CEFCLIENT_BROWSER_ROOT_WINDOW_MAC_H_
