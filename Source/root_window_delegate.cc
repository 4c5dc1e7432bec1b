/*
 * Links a native window to the browser it hosts: control actions go to the browser, while window
 * and application notifications drive the browser window's focus and visibility. Closing normally
 * takes two passes through windowShouldClose: the first asks the browser to close and refuses, and
 * a later one agrees and queues cleanup. Cleanup then detaches the root window and drops the
 * delegate's own reference. The flags for a forced close, a given-up window and a finished cleanup
 * carry the state between these calls. The root window pointer is used without a null check, so it
 * must stay valid until cleanup has run.
 */
#include "Source/root_window_delegate.h"

#include "include/cef_frame.h"

RootWindowDelegate* RootWindowDelegate::initWithWindow(NSWindow* window,
                                                       client::RootWindowMac* rootWindow) {
  window_ = window;
  if (window_) window_->setDelegate(this);
  root_window_ = rootWindow;
  force_close_ = false;
  NSNotificationCenter* center = NSNotificationCenter::defaultCenter();
  center->addObserver(this, &RootWindowDelegate::applicationDidHide,
                      NSApplicationDidHideNotification, nullptr);
  center->addObserver(this, &RootWindowDelegate::applicationDidUnhide,
                      NSApplicationDidUnhideNotification, nullptr);
  return this;
}

void RootWindowDelegate::dealloc() {
  // Observers are removed before the base class frees the object, so the center cannot call a dead
  // delegate.
  NSNotificationCenter::defaultCenter()->removeObserver(this);
  NSObject::dealloc();
}

void RootWindowDelegate::goBack(NSObject*) {
  if (CefRefPtr<CefBrowser> browser = root_window_->GetBrowser()) browser->GoBack();
}

void RootWindowDelegate::goForward(NSObject*) {
  if (CefRefPtr<CefBrowser> browser = root_window_->GetBrowser()) browser->GoForward();
}

void RootWindowDelegate::reload(NSObject*) {
  if (CefRefPtr<CefBrowser> browser = root_window_->GetBrowser()) browser->Reload();
}

void RootWindowDelegate::stopLoading(NSObject*) {
  if (CefRefPtr<CefBrowser> browser = root_window_->GetBrowser()) browser->StopLoad();
}

void RootWindowDelegate::takeURLStringValueFrom(NSObject* sender) {
  CefRefPtr<CefBrowser> browser = root_window_->GetBrowser();
  if (!browser) return;
  // Only a control has a string value.
  NSControl* control = dynamic_cast<NSControl*>(sender);
  if (!control) return;
  NSString* text = control->stringValue();
  NSURL* url = NSURL::URLWithString(text);
  if (url && !url->scheme()) text = NSStr("http://")->stringByAppendingString(text);
  CefRefPtr<CefFrame> frame = browser->GetMainFrame();
  if (!frame) return;
  frame->LoadURL(CefString(text->UTF8String()));
}

void RootWindowDelegate::windowDidBecomeKey(NSNotification*) {
  if (client::BrowserWindow* browser_window = this->browser_window())
    browser_window->SetFocus(true);
}

void RootWindowDelegate::windowDidResignKey(NSNotification*) {
  if (client::BrowserWindow* browser_window = this->browser_window())
    browser_window->SetFocus(false);
}

void RootWindowDelegate::windowDidMiniaturize(NSNotification*) {
  if (client::BrowserWindow* browser_window = this->browser_window()) browser_window->Hide();
}

void RootWindowDelegate::windowDidDeminiaturize(NSNotification*) {
  if (client::BrowserWindow* browser_window = this->browser_window()) browser_window->Show();
}

void RootWindowDelegate::applicationDidHide(NSNotification*) {
  client::BrowserWindow* browser_window = this->browser_window();
  // A window in the Dock had its browser window hidden when it was miniaturized, so there is
  // nothing to do for it here.
  if (browser_window && !(window_ && window_->isMiniaturized())) browser_window->Hide();
}

void RootWindowDelegate::applicationDidUnhide(NSNotification*) {
  client::BrowserWindow* browser_window = this->browser_window();
  // Showing is skipped for a window still in the Dock; windowDidDeminiaturize shows its browser
  // window later.
  if (browser_window && !(window_ && window_->isMiniaturized())) browser_window->Show();
}

bool RootWindowDelegate::windowShouldClose(NSWindow* window) {
  client::BrowserWindow* browser_window = this->browser_window();
  // On the second attempt IsClosing is true, so this block is skipped and the close goes ahead. A
  // missing browser or host also falls through, since nobody could ask for the close again.
  if (!force_close_ && browser_window && !browser_window->IsClosing()) {
    CefRefPtr<CefBrowser> browser = browser_window->GetBrowser();
    CefRefPtr<CefBrowserHost> host = browser ? browser->GetHost() : nullptr;
    if (host) {
      // The browser closes first; it asks for the window's close again.
      host->CloseBrowser(false);
      return false;
    }
  }
  // The root window's reference goes; cleanup: forgets the pointer once the
  // window has closed (the queued call keeps the window alive until then).
  NSAutorelease(window);
  // Set before cleanup is queued, so that cleanup does not give up the same window reference a
  // second time.
  window_given_up_ = true;
  // The false means the call does not wait: this method returns true before cleanup runs.
  performSelectorOnMainThread(&RootWindowDelegate::cleanup, window, false);
  return true;
}

void RootWindowDelegate::cleanup(NSWindow*) {
  // The queued call may follow a direct one: the delegate ends once.
  if (cleaned_up_) return;
  cleaned_up_ = true;
  // Without a close before, the root window's reference is still held.
  if (!window_given_up_) NSAutorelease(root_window_->window());
  // Clearing comes after the autorelease above, which still needs to read the window from the root
  // window.
  root_window_->ClearWindow();
  root_window_->SetWindowDestroyed();
  // The window is marked destroyed first, so the keeper is told only when both halves are gone. If
  // the browser still lives, no call is made here.
  if (root_window_->IsBrowserDestroyed()) {
    if (client::RootWindowMac::Delegate* keeper = root_window_->delegate())
      keeper->OnRootWindowDestroyed(root_window_);
  }
  // This must stay last: it drops the delegate's own reference and may free the object, so no
  // member may be touched afterwards.
  release();
}
