// The link between a responder and the system's text input (input methods).
// There is no input method here: a context records the events it is handed.
#ifndef MACOS_APPKIT_NSTEXTINPUTCONTEXT_H_
#define MACOS_APPKIT_NSTEXTINPUTCONTEXT_H_

#include <functional>

#include "Foundation/NSObject.h"

class NSEvent;

class NSTextInputContext : public NSObject {
 public:
  // initWithClient: the client (the responder that takes the text) is not
  // retained.
  NSTextInputContext* initWithClient(NSObject* client);
  NSObject* client() const { return client_; }

  // handleEvent: offers a key event to the input method; answers whether it
  // took the event (never, here).
  virtual bool handleEvent(NSEvent* event);
  // Events handed to handleEvent: so far.
  size_t handledEventCount() const { return handled_; }
  // Called for every handleEvent:, for programs that show what AppKit does.
  static void setHandleEventObserver(std::function<void(NSTextInputContext*, NSEvent*)> observer);

 private:
  NSObject* client_ = nullptr;
  size_t handled_ = 0;
};

#endif  // MACOS_APPKIT_NSTEXTINPUTCONTEXT_H_
