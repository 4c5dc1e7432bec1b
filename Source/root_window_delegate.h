// The delegate of a root window's NSWindow. It connects the window's
// navigation controls to the browser, hands key-window changes to the
// browser window's focus, hides and shows the browser window with the
// window's Dock state and the application's hiding, and runs the two-step
// close: the first close attempt asks the browser to close and keeps the
// window; once the browser is closing or gone (or force_close is set) the
// window closes and cleanup: follows on a later pass of the main run loop.
//
// Ownership: the delegate owns itself from initWithWindow:andRootWindow:
// until cleanup:, which releases it; its creator never releases it. It is
// used on the main thread only.
#ifndef SOURCE_ROOT_WINDOW_DELEGATE_H_
#define SOURCE_ROOT_WINDOW_DELEGATE_H_

#include "AppKit/AppKit.h"
#include "cefclient/browser/root_window_mac.h"

class RootWindowDelegate : public NSObject, public NSWindowDelegate {
 public:
  // initWithWindow:andRootWindow: becomes `window`'s delegate and observes
  // the application's hide and unhide notifications from any sender.
  // Neither the window nor the root window is retained.
  RootWindowDelegate* initWithWindow(NSWindow* window, client::RootWindowMac* rootWindow);

  // Navigation controls: each reaches the root window's browser, if any.
  void goBack(NSObject* sender);
  void goForward(NSObject* sender);
  void reload(NSObject* sender);
  void stopLoading(NSObject* sender);
  // The address field: `sender` is a control whose stringValue is the
  // address. Text that is a URL without a scheme gets "http://" in front;
  // text with a scheme, and text that is no URL, load as they are.
  void takeURLStringValueFrom(NSObject* sender);

  // Key window and Dock changes, each only while there is a browser window.
  void windowDidBecomeKey(NSNotification* notification) override;
  void windowDidResignKey(NSNotification* notification) override;
  void windowDidMiniaturize(NSNotification* notification) override;
  void windowDidDeminiaturize(NSNotification* notification) override;
  // The application was hidden or shown: the browser window follows unless
  // the window is in the Dock.
  void applicationDidHide(NSNotification* notification);
  void applicationDidUnhide(NSNotification* notification);

  // False (the window stays) while the browser lives and has not been
  // asked to close yet: it is asked now. Otherwise true: the root window's
  // reference to the window is given up and cleanup: is queued.
  bool windowShouldClose(NSWindow* window) override;
  // After the window has closed: the root window forgets it, its keeper
  // hears of the root window's end once the browser is destroyed too, and
  // the delegate is released. Only the first call does anything (the call
  // queued by the close may follow a direct one); without a close before
  // it, the root window's reference to the window is given up here.
  void cleanup(NSWindow* window);

  client::RootWindowMac* root_window() const { return root_window_; }
  // When set, the window closes without asking the browser first.
  bool force_close() const { return force_close_; }
  void setForce_close(bool force_close) { force_close_ = force_close; }

 protected:
  // Stops observing every notification.
  void dealloc() override;

 private:
  client::BrowserWindow* browser_window() const { return root_window_->browser_window(); }

  NSWindow* window_ = nullptr;
  client::RootWindowMac* root_window_ = nullptr;
  bool force_close_ = false;
  // windowShouldClose: gave the root window's reference up.
  bool window_given_up_ = false;
  bool cleaned_up_ = false;
};

#endif  // SOURCE_ROOT_WINDOW_DELEGATE_H_
