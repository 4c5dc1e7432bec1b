// A control: a view with a string value and a target-action pair. A
// control sends its action to its target (sendAction:to:) when the user
// acts on it; without an action it sends nothing.
#ifndef MACOS_APPKIT_NSCONTROL_H_
#define MACOS_APPKIT_NSCONTROL_H_

#include <string>

#include "AppKit/NSView.h"
#include "Foundation/NSObjCRuntime.h"

class NSControl : public NSView {
 public:
  // stringValue: an autoreleased copy of the text; "" at first.
  NSString* stringValue() const { return NSStr(string_value_); }
  // Virtual, so a program that shows what AppKit does can watch it.
  virtual void setStringValue(const NSString* value) {
    string_value_ = value ? value->string() : "";
  }

  // Not retained, as on macOS.
  NSObject* target() const { return target_; }
  void setTarget(NSObject* target) { target_ = target; }
  const SEL& action() const { return action_; }
  void setAction(SEL action) { action_ = std::move(action); }

  // sendAction:to: sends `action` to `target` with this control as sender;
  // false when there is no action or the target does not respond to it.
  bool sendAction(const SEL& action, NSObject* target);

 private:
  std::string string_value_;
  NSObject* target_ = nullptr;
  SEL action_;
};

#endif  // MACOS_APPKIT_NSCONTROL_H_
