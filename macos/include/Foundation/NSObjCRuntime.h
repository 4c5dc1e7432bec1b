// Selectors: a method named by its selector text ("goBack:"), as
// target-action controls hold one and send it to a target with the sender
// as argument.
#ifndef MACOS_FOUNDATION_NSOBJCRUNTIME_H_
#define MACOS_FOUNDATION_NSOBJCRUNTIME_H_

#include <functional>
#include <string>

#include "Foundation/NSObject.h"

class SEL {
 public:
  // No selector (a nil SEL).
  SEL() = default;
  // @selector(name) for a method of class T that takes one object.
  template <class T, class Arg>
  SEL(const char* name, void (T::*method)(Arg*))
      : name_(name), perform_([method](NSObject* target, NSObject* argument) {
          T* receiver = dynamic_cast<T*>(target);
          if (!receiver) return false;
          (receiver->*method)(static_cast<Arg*>(argument));
          return true;
        }) {}

  explicit operator bool() const { return static_cast<bool>(perform_); }
  // The selector text; "" for none.
  const std::string& name() const { return name_; }
  // Sends the selector to `target` with `argument`; false (nothing done)
  // when there is no selector or `target` does not respond to it.
  bool perform(NSObject* target, NSObject* argument) const {
    return perform_ && target && perform_(target, argument);
  }

 private:
  std::string name_;
  std::function<bool(NSObject*, NSObject*)> perform_;
};

#endif  // MACOS_FOUNDATION_NSOBJCRUNTIME_H_
