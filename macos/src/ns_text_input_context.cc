/*
 * Counts the events it is given and passes each to one process-wide observer, if set;
 * handleEvent() returns false whatever the observer does.
 */
#include "AppKit/NSTextInputContext.h"

namespace {
std::function<void(NSTextInputContext*, NSEvent*)>& Observer() {
  static auto* observer = new std::function<void(NSTextInputContext*, NSEvent*)>();
  return *observer;
}
}  // namespace

NSTextInputContext* NSTextInputContext::initWithClient(NSObject* client) {
  // The client is kept without a retain, so this object does not keep it alive.
  client_ = client;
  return this;
}

bool NSTextInputContext::handleEvent(NSEvent* event) {
  ++handled_;
  if (Observer()) Observer()(this, event);
  return false;
}

void NSTextInputContext::setHandleEventObserver(
    std::function<void(NSTextInputContext*, NSEvent*)> observer) {
  Observer() = std::move(observer);
}
