// Events as plain records: AppKit's fields are set when the event is made
// (by the program that plays the window server) and read by the responders.
// Local monitors and the dispatch of an event to a responder live here too.
#ifndef MACOS_APPKIT_NSEVENT_H_
#define MACOS_APPKIT_NSEVENT_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "Foundation/NSGeometry.h"
#include "Foundation/NSString.h"

class NSGraphicsContext;
class NSResponder;

typedef NSUInteger NSEventType;
enum : NSEventType {
  NSEventTypeLeftMouseDown = 1,
  NSEventTypeLeftMouseUp = 2,
  NSEventTypeRightMouseDown = 3,
  NSEventTypeRightMouseUp = 4,
  NSEventTypeMouseMoved = 5,
  NSEventTypeLeftMouseDragged = 6,
  NSEventTypeRightMouseDragged = 7,
  NSEventTypeMouseEntered = 8,
  NSEventTypeMouseExited = 9,
  NSEventTypeKeyDown = 10,
  NSEventTypeKeyUp = 11,
  NSEventTypeFlagsChanged = 12,
  NSEventTypeScrollWheel = 22,
  NSEventTypeOtherMouseDown = 25,
  NSEventTypeOtherMouseUp = 26,
  NSEventTypeOtherMouseDragged = 27,
};

typedef uint64_t NSEventModifierFlags;
enum : NSEventModifierFlags {
  NSEventModifierFlagCapsLock = 1ull << 16,
  NSEventModifierFlagShift = 1ull << 17,
  NSEventModifierFlagControl = 1ull << 18,
  NSEventModifierFlagOption = 1ull << 19,
  NSEventModifierFlagCommand = 1ull << 20,
  NSEventModifierFlagNumericPad = 1ull << 21,
  NSEventModifierFlagHelp = 1ull << 22,
  NSEventModifierFlagFunction = 1ull << 23,
};

typedef NSUInteger NSEventPhase;
enum : NSEventPhase {
  NSEventPhaseNone = 0,
  NSEventPhaseBegan = 1,
  NSEventPhaseStationary = 2,
  NSEventPhaseChanged = 4,
  NSEventPhaseEnded = 8,
  NSEventPhaseCancelled = 16,
  NSEventPhaseMayBegin = 32,
};

typedef uint64_t NSEventMask;
inline NSEventMask NSEventMaskFromType(NSEventType type) { return 1ull << type; }
const NSEventMask NSEventMaskScrollWheel = 1ull << NSEventTypeScrollWheel;

// The Quartz event under an NSEvent: integer fields by number (96 and 97 are
// the scroll wheel's point deltas, vertical and horizontal).
typedef uint32_t CGEventField;
const CGEventField kCGScrollWheelEventPointDeltaAxis1 = 96;
const CGEventField kCGScrollWheelEventPointDeltaAxis2 = 97;
struct CGEventRecord {
  std::map<CGEventField, int64_t> integer_fields;
};
typedef const CGEventRecord* CGEventRef;
// 0 for a field the event does not carry.
int64_t CGEventGetIntegerValueField(CGEventRef event, CGEventField field);

class NSEvent : public NSObject {
 public:
  // What an event is made of; every field may stay as it is.
  struct Fields {
    NSEventType type = 0;
    NSEventModifierFlags modifierFlags = 0;
    unsigned short keyCode = 0;
    NSPoint locationInWindow;
    std::string characters;                   // UTF-8
    std::string charactersIgnoringModifiers;  // UTF-8
    NSInteger clickCount = 0;
    NSEventPhase phase = NSEventPhaseNone;
    NSTimeInterval timestamp = 0;
    NSInteger windowNumber = 0;
    std::map<CGEventField, int64_t> cgIntegerFields;
    NSInteger eventNumber = 0;
    float pressure = 0;
  };
  explicit NSEvent(Fields fields);
  // An autoreleased event.
  static NSEvent* eventWithFields(Fields fields);
  // mouseEventWithType:location:modifierFlags:timestamp:windowNumber:context:
  // eventNumber:clickCount:pressure: an autoreleased mouse event; the
  // graphics context is not kept (AppKit ignores it too).
  static NSEvent* mouseEventWithType(NSEventType type, NSPoint location, NSEventModifierFlags flags,
                                     NSTimeInterval timestamp, NSInteger windowNumber,
                                     NSGraphicsContext* context, NSInteger eventNumber,
                                     NSInteger clickCount, float pressure);

  NSEventType type() const { return fields_.type; }
  NSEventModifierFlags modifierFlags() const { return fields_.modifierFlags; }
  unsigned short keyCode() const { return fields_.keyCode; }
  NSPoint locationInWindow() const { return fields_.locationInWindow; }
  NSString* characters() const { return characters_; }
  NSString* charactersIgnoringModifiers() const { return characters_ignoring_modifiers_; }
  NSInteger clickCount() const { return fields_.clickCount; }
  NSEventPhase phase() const { return fields_.phase; }
  NSTimeInterval timestamp() const { return fields_.timestamp; }
  NSInteger windowNumber() const { return fields_.windowNumber; }
  NSInteger eventNumber() const { return fields_.eventNumber; }
  float pressure() const { return fields_.pressure; }
  // The event's Quartz event; it lives as long as the NSEvent.
  CGEventRef CGEvent() const { return &cg_event_; }

  // [NSEvent modifierFlags]: the keyboard's modifier state now. The program
  // that plays the keyboard sets it.
  static NSEventModifierFlags currentModifierFlags();
  static void setCurrentModifierFlags(NSEventModifierFlags flags);

  // addLocalMonitorForEventsMatchingMask:handler: the handler sees every
  // dispatched event whose type is in `mask` before the responder does, and
  // answers the event to go on with (nil stops it). The answer is the
  // monitor's handle, held by AppKit until removeMonitor: (not to be
  // released by the caller). The handler, with what it holds, lives until then.
  using MonitorHandler = std::function<NSEvent*(NSEvent*)>;
  static NSObject* addLocalMonitorForEventsMatchingMask(NSEventMask mask, MonitorHandler handler);
  // removeMonitor: a handle that is not installed is ignored.
  static void removeMonitor(NSObject* monitor);
  // Monitors installed now (for tests).
  static size_t monitorCount();
  // Called after a monitor is added (true, with its mask) or removed
  // (false), for programs that show what AppKit does; null for none.
  static void setMonitorObserver(std::function<void(bool added, NSEventMask mask)> observer);

  // Hands `event` to every local monitor whose mask holds its type, in the
  // order of installation (a monitor installed during the dispatch sees the
  // next event; one removed during it is not asked any more), then, unless
  // a monitor stopped it or `target` is nil, to the responder method for its
  // type. Answers whether the event reached the responder.
  static bool dispatch(NSEvent* event, NSResponder* target);

 protected:
  void dealloc() override;

 private:
  Fields fields_;
  NSString* characters_;
  NSString* characters_ignoring_modifiers_;
  CGEventRecord cg_event_;
};

#endif  // MACOS_APPKIT_NSEVENT_H_
