#include "AppKit/NSEvent.h"

#include <unordered_map>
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

NSEvent* NSEvent::mouseEventWithType(NSEventType type, NSPoint location, NSEventModifierFlags flags,
                                     NSTimeInterval timestamp, NSInteger windowNumber,
                                     NSGraphicsContext*, NSInteger eventNumber,
                                     NSInteger clickCount, float pressure) {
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

// A monitor's handle, which holds its handler.
class Monitor : public NSObject {
 public:
  Monitor(NSEventMask events, NSEvent::MonitorHandler run)
      : mask(events), handler(std::move(run)) {}
  const NSEventMask mask;
  const NSEvent::MonitorHandler handler;
};

// AppKit's event state lives on the main thread, as events do.
struct EventState {
  NSEventModifierFlags current_flags = 0;
  // In the order of installation; a removed monitor leaves a hole, so that
  // a dispatch under way walks the list once whatever its handlers do.
  std::vector<Monitor*> monitors;
  // Each installed handle's place in `monitors`. Handles are looked up,
  // never followed: one that is not installed may be any pointer.
  std::unordered_map<const NSObject*, size_t> places;
  size_t holes = 0;
  int dispatching = 0;  // dispatches under way (a handler may dispatch)
  std::function<void(bool, NSEventMask)> observer;

  // Closes the holes once they are half the list and no dispatch walks it,
  // so that the list stays within twice the monitors installed.
  void Compact() {
    if (dispatching > 0 || holes * 2 <= monitors.size()) return;
    std::vector<Monitor*> kept;
    kept.reserve(monitors.size() - holes);
    for (Monitor* monitor : monitors) {
      if (!monitor) continue;
      places[monitor] = kept.size();
      kept.push_back(monitor);
    }
    monitors.swap(kept);
    holes = 0;
  }
};

EventState& State() {
  static EventState* state = new EventState();
  return *state;
}

// Counts a dispatch under way for as long as it runs, handlers that throw
// included.
class DispatchScope {
 public:
  DispatchScope() { ++State().dispatching; }
  ~DispatchScope() {
    --State().dispatching;
    State().Compact();
  }
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;
};

}  // namespace

NSEventModifierFlags NSEvent::currentModifierFlags() { return State().current_flags; }

void NSEvent::setCurrentModifierFlags(NSEventModifierFlags flags) { State().current_flags = flags; }

NSObject* NSEvent::addLocalMonitorForEventsMatchingMask(NSEventMask mask, MonitorHandler handler) {
  EventState& state = State();
  Monitor* monitor = new Monitor(mask, std::move(handler));
  state.places[monitor] = state.monitors.size();
  state.monitors.push_back(monitor);
  if (state.observer) state.observer(true, mask);
  return monitor;
}

void NSEvent::removeMonitor(NSObject* monitor) {
  EventState& state = State();
  auto found = state.places.find(monitor);
  if (found == state.places.end()) return;
  Monitor* removed = state.monitors[found->second];
  state.monitors[found->second] = nullptr;
  state.places.erase(found);
  ++state.holes;
  if (state.observer) state.observer(false, removed->mask);
  removed->release();
  state.Compact();
}

size_t NSEvent::monitorCount() { return State().places.size(); }

void NSEvent::setMonitorObserver(std::function<void(bool added, NSEventMask mask)> observer) {
  State().observer = std::move(observer);
}

bool NSEvent::dispatch(NSEvent* event, NSResponder* target) {
  {
    DispatchScope scope;
    // Monitors installed from here on come after `asked` and wait for the
    // next event; removed ones leave holes, which the walk skips.
    const size_t asked = State().monitors.size();
    for (size_t place = 0; place < asked; ++place) {
      Monitor* monitor = State().monitors[place];
      if (!monitor || !(monitor->mask & NSEventMaskFromType(event->type()))) continue;
      // The handler may remove its own monitor: keep it alive until it returns.
      monitor->retain();
      event = monitor->handler(event);
      monitor->release();
      if (!event) return false;
    }
  }
  if (!target) return false;
  switch (event->type()) {
    case NSEventTypeLeftMouseDown:
      target->mouseDown(event);
      break;
    case NSEventTypeLeftMouseUp:
      target->mouseUp(event);
      break;
    case NSEventTypeRightMouseDown:
      target->rightMouseDown(event);
      break;
    case NSEventTypeRightMouseUp:
      target->rightMouseUp(event);
      break;
    case NSEventTypeMouseMoved:
      target->mouseMoved(event);
      break;
    case NSEventTypeLeftMouseDragged:
      target->mouseDragged(event);
      break;
    case NSEventTypeRightMouseDragged:
      target->rightMouseDragged(event);
      break;
    case NSEventTypeMouseEntered:
      target->mouseEntered(event);
      break;
    case NSEventTypeMouseExited:
      target->mouseExited(event);
      break;
    case NSEventTypeKeyDown:
      target->keyDown(event);
      break;
    case NSEventTypeKeyUp:
      target->keyUp(event);
      break;
    case NSEventTypeFlagsChanged:
      target->flagsChanged(event);
      break;
    case NSEventTypeScrollWheel:
      target->scrollWheel(event);
      break;
    case NSEventTypeOtherMouseDown:
      target->otherMouseDown(event);
      break;
    case NSEventTypeOtherMouseUp:
      target->otherMouseUp(event);
      break;
    case NSEventTypeOtherMouseDragged:
      target->otherMouseDragged(event);
      break;
    default:
      return false;
  }
  return true;
}
