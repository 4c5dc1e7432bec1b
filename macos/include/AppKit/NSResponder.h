// The responder chain's link: event methods and first-responder answers.
// Every event method passes the event to the next responder (a view's
// superview, a content view's window) unless a subclass handles it; at the
// end of the chain the event is dropped.
#ifndef MACOS_APPKIT_NSRESPONDER_H_
#define MACOS_APPKIT_NSRESPONDER_H_

#include "Foundation/NSObject.h"

class NSEvent;
class NSTextInputContext;

class NSResponder : public NSObject {
 public:
  // Not retained, as on macOS.
  NSResponder* nextResponder() const { return next_responder_; }
  virtual void setNextResponder(NSResponder* responder) { next_responder_ = responder; }

  // NSResponder answers false, true, true.
  virtual bool acceptsFirstResponder() { return false; }
  virtual bool becomeFirstResponder() { return true; }
  virtual bool resignFirstResponder() { return true; }

  virtual void mouseDown(NSEvent* event);
  virtual void mouseUp(NSEvent* event);
  virtual void rightMouseDown(NSEvent* event);
  virtual void rightMouseUp(NSEvent* event);
  virtual void otherMouseDown(NSEvent* event);
  virtual void otherMouseUp(NSEvent* event);
  virtual void mouseMoved(NSEvent* event);
  virtual void mouseDragged(NSEvent* event);
  virtual void rightMouseDragged(NSEvent* event);
  virtual void otherMouseDragged(NSEvent* event);
  virtual void mouseEntered(NSEvent* event);
  virtual void mouseExited(NSEvent* event);
  virtual void keyDown(NSEvent* event);
  virtual void keyUp(NSEvent* event);
  virtual void flagsChanged(NSEvent* event);
  virtual void scrollWheel(NSEvent* event);

  // The text input context of the responder; nil unless a subclass has one.
  virtual NSTextInputContext* inputContext() { return nullptr; }

 private:
  NSResponder* next_responder_ = nullptr;
};

#endif  // MACOS_APPKIT_NSRESPONDER_H_
