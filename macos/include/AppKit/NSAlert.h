// A modal alert: a message, an informative text and buttons. There is no
// one to click on this platform: runModal answers the first button, and a
// program that shows what AppKit does can watch every alert that runs.
#ifndef MACOS_APPKIT_NSALERT_H_
#define MACOS_APPKIT_NSALERT_H_

#include <functional>
#include <string>
#include <vector>

#include "Foundation/NSString.h"

typedef NSInteger NSModalResponse;
enum : NSInteger {
  NSAlertFirstButtonReturn = 1000,
  NSAlertSecondButtonReturn = 1001,
  NSAlertThirdButtonReturn = 1002,
};

class NSAlert : public NSObject {
 public:
  NSAlert();

  // Texts are copied; nil sets "".
  NSString* messageText() const { return NSStr(message_text_); }
  void setMessageText(const NSString* text);
  NSString* informativeText() const { return NSStr(informative_text_); }
  void setInformativeText(const NSString* text);

  // addButtonWithTitle: buttons in the order added; the first is the default.
  void addButtonWithTitle(const NSString* title);
  const std::vector<std::string>& buttonTitles() const { return button_titles_; }

  // runModal: on the main thread. An alert without buttons gets "OK", as on
  // macOS. The observer (if any) sees the alert, then the first button's
  // answer, NSAlertFirstButtonReturn, comes back.
  NSModalResponse runModal();
  // The observer runs on the main thread for each runModal; an empty
  // function removes it.
  static void setModalObserver(std::function<void(NSAlert*)> observer);

 private:
  std::string message_text_;
  std::string informative_text_;
  std::vector<std::string> button_titles_;
};

#endif  // MACOS_APPKIT_NSALERT_H_
