// The NSWindowDelegate protocol: what a window's delegate may answer. AppKit
// sends these to the window's delegate when it adopts the protocol; each
// method's default does what AppKit does without a delegate method.
#ifndef MACOS_APPKIT_NSWINDOWDELEGATE_H_
#define MACOS_APPKIT_NSWINDOWDELEGATE_H_

class NSNotification;
class NSWindow;

class NSWindowDelegate {
 public:
  // windowShouldClose: false keeps the window open.
  virtual bool windowShouldClose(NSWindow* sender) {
    (void)sender;
    return true;
  }
  virtual void windowDidBecomeKey(NSNotification* notification) { (void)notification; }
  virtual void windowDidResignKey(NSNotification* notification) { (void)notification; }
  virtual void windowDidMiniaturize(NSNotification* notification) { (void)notification; }
  virtual void windowDidDeminiaturize(NSNotification* notification) { (void)notification; }

 protected:
  virtual ~NSWindowDelegate() = default;
};

#endif  // MACOS_APPKIT_NSWINDOWDELEGATE_H_
