/*
 * Stands in for a modal alert: runModal shows nothing, hands the alert to the observer if one is
 * set, and answers as if the first button had been pressed.
 */
#include <mutex>

#include "AppKit/NSAlert.h"

namespace {

std::mutex observer_mutex;
std::function<void(NSAlert*)>& ModalObserver() {
  // Never deleted, so it stays usable while static objects are destroyed at exit.
  static auto* observer = new std::function<void(NSAlert*)>;
  return *observer;
}

std::string TextOf(const NSString* text) { return text ? text->string() : std::string(); }

}  // namespace

NSAlert::NSAlert() = default;

void NSAlert::setMessageText(const NSString* text) { message_text_ = TextOf(text); }

void NSAlert::setInformativeText(const NSString* text) { informative_text_ = TextOf(text); }

void NSAlert::addButtonWithTitle(const NSString* title) { button_titles_.push_back(TextOf(title)); }

NSModalResponse NSAlert::runModal() {
  if (button_titles_.empty()) button_titles_.push_back("OK");
  std::function<void(NSAlert*)> observer;
  {
    std::lock_guard<std::mutex> lock(observer_mutex);
    // The observer is copied and called outside the lock, so it may itself call setModalObserver
    // without deadlock.
    observer = ModalObserver();
  }
  if (observer) observer(this);
  return NSAlertFirstButtonReturn;
}

void NSAlert::setModalObserver(std::function<void(NSAlert*)> observer) {
  std::lock_guard<std::mutex> lock(observer_mutex);
  ModalObserver() = std::move(observer);
}
