#include "AppKit/NSEvent.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "AppKit/NSResponder.h"

int64_t CGEventGetIntegerValueField(CGEventRef event, CGEventField field) {
  if (!event) return 0;
  auto found = event->integer_fields.find(field);
  return found == event->integer_fields.end() ? 0 : found->second;
}

NSEvent::NSEvent(Fields fields)
    : fields_(std::move(fields)),
      characters_(new NSString(fields_.characters)),
      characters_ignoring_modifiers_(new NSString(fields_.charactersIgnoringModifiers)) {
  cg_event_.integer_fields = fields_.cgIntegerFields;
}

NSEvent* NSEvent::eventWithFields(Fields fields) {
  return NSAutorelease(new NSEvent(std::move(fields)));
}

NSEvent* NSEvent::mouseEventWithType(NSEventType type, NSPoint location,
                                     NSEventModifierFlags flags, NSTimeInterval timestamp,
                                     NSInteger windowNumber, NSGraphicsContext*,
                                     NSInteger eventNumber, NSInteger clickCount,
                                     float pressure) {
  Fields fields;
  fields.type = type;
  fields.locationInWindow = location;
  fields.modifierFlags = flags;
  fields.timestamp = timestamp;
  fields.windowNumber = windowNumber;
  fields.eventNumber = eventNumber;
  fields.clickCount = clickCount;
  fields.pressure = pressure;
  return eventWithFields(fields);
}

void NSEvent::dealloc() {
  characters_->release();
  characters_ignoring_modifiers_->release();
  NSObject::dealloc();
}

namespace {

// A monitor's handle. The handler is shared, so that a dispatch under way
// keeps it alive when the monitor is removed from inside it.
class Monitor : public NSObject {
 public:
  Monitor(NSEventMask mask, NSEvent::MonitorHandler handler)
      : mask(mask), handler(std::make_shared<NSEvent::MonitorHandler>(std::move(handler))) {}
  const NSEventMask mask;
  const std::shared_ptr<NSEvent::MonitorHandler> handler;
};

// AppKit's event state lives on the main thread, as events do.
struct EventState {
  NSEventModifierFlags current_flags = 0;
  std::vector<Monitor*> monitors;
  std::function<void(bool, NSEventMask)> observer;
};

EventState& State() {
  static EventState* state = new EventState();
  return *state;
}

}  // namespace

NSEventModifierFlags NSEvent::currentModifierFlags() { return State().current_flags; }

void NSEvent::setCurrentModifierFlags(NSEventModifierFlags flags) {
  State().current_flags = flags;
}

NSObject* NSEvent::addLocalMonitorForEventsMatchingMask(NSEventMask mask,
                                                        MonitorHandler handler) {
  Monitor* monitor = new Monitor(mask, std::move(handler));
  State().monitors.push_back(monitor);
  if (State().observer) State().observer(true, mask);
  return monitor;
}

void NSEvent::removeMonitor(NSObject* monitor) {
  std::vector<Monitor*>& monitors = State().monitors;
  auto found = std::find(monitors.begin(), monitors.end(), monitor);
  if (found == monitors.end()) return;
  Monitor* removed = *found;
  monitors.erase(found);
  if (State().observer) State().observer(false, removed->mask);
  removed->release();
}

size_t NSEvent::monitorCount() { return State().monitors.size(); }

void NSEvent::setMonitorObserver(std::function<void(bool added, NSEventMask mask)> observer) {
  State().observer = std::move(observer);
}

bool NSEvent::dispatch(NSEvent* event, NSResponder* target) {
  std::vector<Monitor*> asked = State().monitors;
  for (Monitor* monitor : asked) {
    if (!(monitor->mask & NSEventMaskFromType(event->type()))) continue;
    const std::vector<Monitor*>& now = State().monitors;
    if (std::find(now.begin(), now.end(), monitor) == now.end()) continue;
    // The handler may remove its own monitor: keep both alive until it returns.
    monitor->retain();
    std::shared_ptr<MonitorHandler> handler = monitor->handler;
    event = (*handler)(event);
    monitor->release();
    if (!event) return false;
  }
  if (!target) return false;
  switch (event->type()) {
    case NSEventTypeLeftMouseDown: target->mouseDown(event); break;
    case NSEventTypeLeftMouseUp: target->mouseUp(event); break;
    case NSEventTypeRightMouseDown: target->rightMouseDown(event); break;
    case NSEventTypeRightMouseUp: target->rightMouseUp(event); break;
    case NSEventTypeMouseMoved: target->mouseMoved(event); break;
    case NSEventTypeLeftMouseDragged: target->mouseDragged(event); break;
    case NSEventTypeRightMouseDragged: target->rightMouseDragged(event); break;
    case NSEventTypeMouseEntered: target->mouseEntered(event); break;
    case NSEventTypeMouseExited: target->mouseExited(event); break;
    case NSEventTypeKeyDown: target->keyDown(event); break;
    case NSEventTypeKeyUp: target->keyUp(event); break;
    case NSEventTypeFlagsChanged: target->flagsChanged(event); break;
    case NSEventTypeScrollWheel: target->scrollWheel(event); break;
    case NSEventTypeOtherMouseDown: target->otherMouseDown(event); break;
    case NSEventTypeOtherMouseUp: target->otherMouseUp(event); break;
    case NSEventTypeOtherMouseDragged: target->otherMouseDragged(event); break;
    default: return false;
  }
  return true;
}
