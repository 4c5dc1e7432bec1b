// AppKit's own rules: view and window ownership, coordinate conversions,
// first responders, event monitors and dispatch, pixel formats and fills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppKit/AppKit.h"

namespace {

// Counts deallocations and records the event methods it receives.
class ProbeView : public NSView {
 public:
  // The counter belongs to the test and must outlive the view; with null, deallocations are not
  // counted.
  explicit ProbeView(int* deallocs = nullptr) : deallocs_(deallocs) {}
  std::vector<std::string> received;
  bool accept_focus = true;
  bool flipped = false;

  bool isFlipped() const override { return flipped; }
  bool becomeFirstResponder() override {
    received.push_back("become");
    // One flag answers both become and resign, so a test can make the view refuse either. The
    // attempt is recorded even when it is refused.
    return accept_focus;
  }
  bool resignFirstResponder() override {
    received.push_back("resign");
    return accept_focus;
  }
  void mouseDown(NSEvent*) override { received.push_back("mouseDown"); }
  void otherMouseDragged(NSEvent*) override { received.push_back("otherMouseDragged"); }
  void scrollWheel(NSEvent*) override { received.push_back("scrollWheel"); }

 protected:
  void dealloc() override {
    // Counts through the pointer before the base class tears the object down.
    if (deallocs_) ++*deallocs_;
    NSView::dealloc();
  }

 private:
  int* deallocs_;
};

// The caller owns the returned window and has to release it.
NSWindow* MakeWindow(NSRect content) {
  return (new NSWindow())
      ->initWithContentRect(content, NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
}

// Fields not set here keep their defaults. The event follows Cocoa's rule for class factory
// methods: the caller does not release it, so an autorelease pool should be open.
NSEvent* Event(NSEventType type, NSPoint location = {}) {
  NSEvent::Fields fields;
  fields.type = type;
  fields.locationInWindow = location;
  return NSEvent::eventWithFields(fields);
}

TEST(NSViewTest, SuperviewsAndWindowsOwnTheirViewsAndViewsTheirTrackingAreas) {
  NSAutoreleasePool pool;
  int deallocs = 0;
  NSWindow* window = MakeWindow(NSMakeRect(0, 0, 400, 300));
  ProbeView* view = static_cast<ProbeView*>(
      (new ProbeView(&deallocs))->initWithFrame(NSMakeRect(10, 20, 100, 50)));
  NSTrackingArea* area =
      (new NSTrackingArea())->initWithRect(view->bounds(), NSTrackingMouseMoved, view, nullptr);
  view->addTrackingArea(area);
  EXPECT_EQ(area->retainCount(), 2u);  // ours, kept to see the view let go

  window->contentView()->addSubview(view);
  // One reference from new and one from the superview.
  EXPECT_EQ(view->retainCount(), 2u);
  EXPECT_EQ(view->window(), window);
  EXPECT_EQ(view->nextResponder(), window->contentView());
  view->release();

  // The view is made first responder so that its removal also has to reset the window's first
  // responder; otherwise the window would be left pointing at a freed view.
  EXPECT_TRUE(window->makeFirstResponder(view));
  view->removeFromSuperview();  // the last reference goes
  EXPECT_EQ(deallocs, 1);
  EXPECT_EQ(window->firstResponder(), window);
  // The view's reference to the area went with the view, leaving only the test's own.
  EXPECT_EQ(area->retainCount(), 1u);
  area->release();
  window->release();
}

TEST(NSViewTest, PointsConvertThroughSuperviewsAndToTheBackingStore) {
  NSAutoreleasePool pool;
  NSWindow* window = MakeWindow(NSMakeRect(50, 60, 400, 300));
  ProbeView* outer = new ProbeView();
  outer->initWithFrame(NSMakeRect(10, 20, 200, 100));
  ProbeView* inner = new ProbeView();
  inner->initWithFrame(NSMakeRect(5, 5, 50, 40));
  inner->flipped = true;
  window->contentView()->addSubview(outer);
  outer->addSubview(inner);

  // A null view means window coordinates, so the window's own origin (50, 60) plays no part: (30,
  // 45) less outer's origin (10, 20) is (20, 25).
  NSPoint in_outer = outer->convertPoint(NSMakePoint(30, 45), nullptr);
  EXPECT_TRUE(NSEqualPoints(in_outer, NSMakePoint(20, 25)));
  // Outer's (20, 25) less inner's origin (5, 5) is (15, 20); y is then counted from the top of the
  // 40-high view.
  NSPoint in_inner = inner->convertPoint(NSMakePoint(30, 45), nullptr);
  EXPECT_TRUE(NSEqualPoints(in_inner, NSMakePoint(15, 20)));  // flipped: 40 - 20
  NSPoint back = inner->convertPointToView(in_inner, nullptr);
  EXPECT_TRUE(NSEqualPoints(back, NSMakePoint(30, 45)));
  // Converts straight from one view to the other, and must agree with the result reached from the
  // window.
  EXPECT_TRUE(NSEqualPoints(outer->convertPoint(in_inner, inner), in_outer));

  // The scale is 1 until the window is told otherwise, so points and backing pixels coincide.
  EXPECT_TRUE(
      NSEqualPoints(inner->convertPointToBacking(NSMakePoint(1.5, 2)), NSMakePoint(1.5, 2)));
  window->setBackingScaleFactor(2);
  EXPECT_TRUE(NSEqualPoints(inner->convertPointToBacking(NSMakePoint(1.5, 2)), NSMakePoint(3, 4)));
  EXPECT_TRUE(
      NSEqualPoints(inner->convertPointFromBacking(NSMakePoint(3, 4)), NSMakePoint(1.5, 2)));
  // The scale applies to the size as well as the origin: (1, 2, 3, 4) becomes (2, 4, 6, 8).
  EXPECT_TRUE(
      NSEqualRects(inner->convertRectToBacking(NSMakeRect(1, 2, 3, 4)), NSMakeRect(2, 4, 6, 8)));
  EXPECT_TRUE(
      NSEqualRects(inner->convertRectFromBacking(NSMakeRect(2, 4, 6, 8)), NSMakeRect(1, 2, 3, 4)));

  EXPECT_FALSE(inner->inLiveResize());
  window->setInLiveResize(true);
  EXPECT_TRUE(inner->inLiveResize());
  // Inner is still a subview of outer and loses its window through it. Both objects survive the
  // removal because the test holds its own references.
  outer->removeFromSuperview();  // out of the window: scale 1, no live resize
  EXPECT_EQ(inner->window(), nullptr);
  EXPECT_FALSE(inner->inLiveResize());
  EXPECT_TRUE(NSEqualPoints(inner->convertPointToBacking(NSMakePoint(3, 4)), NSMakePoint(3, 4)));
  outer->release();
  inner->release();
  window->release();
}

TEST(NSWindowTest, FirstResponderChangesOnlyWhenBothSidesAgree) {
  NSAutoreleasePool pool;
  NSWindow* window = MakeWindow(NSMakeRect(0, 0, 100, 100));
  ProbeView* a = new ProbeView();
  ProbeView* b = new ProbeView();
  window->contentView()->addSubview(a);
  window->contentView()->addSubview(b);
  EXPECT_TRUE(window->makeFirstResponder(a));
  a->accept_focus = false;
  // A is asked first, and its refusal ends the attempt before b is asked at all.
  EXPECT_FALSE(window->makeFirstResponder(b));  // a refuses to resign
  EXPECT_EQ(window->firstResponder(), a);
  a->accept_focus = true;
  b->accept_focus = false;
  // By the time b refuses, a has already resigned, so focus falls back to the window itself and
  // does not return to a.
  EXPECT_FALSE(window->makeFirstResponder(b));  // b refuses to become
  EXPECT_EQ(window->firstResponder(), window);
  // Two resigns: the first was refused, the second granted.
  EXPECT_EQ(a->received, (std::vector<std::string>{"become", "resign", "resign"}));
  a->release();
  b->release();
  window->release();
}

TEST(NSEventTest, MonitorsSeeMatchingEventsInOrderBeforeTheResponder) {
  NSAutoreleasePool pool;
  ProbeView* view = new ProbeView();
  NSView* parent = new NSView();
  parent->addSubview(view);
  std::vector<std::string> seen;
  std::vector<std::string> observed;
  // Hears of each monitor added or removed, with its mask. It captures a local by reference and so
  // has to be cleared before the test returns.
  NSEvent::setMonitorObserver([&](bool added, NSEventMask mask) {
    observed.push_back((added ? "added " : "removed ") + std::to_string(mask));
  });
  NSObject* wheel =
      NSEvent::addLocalMonitorForEventsMatchingMask(NSEventMaskScrollWheel, [&](NSEvent* e) {
        seen.push_back("wheel");
        return e;
      });
  // Declared before it is assigned because the handler captures it by reference and reads it only
  // when an event arrives.
  NSObject* self_removing = nullptr;
  self_removing = NSEvent::addLocalMonitorForEventsMatchingMask(
      NSEventMaskScrollWheel | NSEventMaskFromType(NSEventTypeLeftMouseDown), [&](NSEvent* e) {
        seen.push_back("once");
        // Removes the monitor while dispatch is still going through the monitors; the remaining
        // work on this event must not be disturbed.
        NSEvent::removeMonitor(self_removing);
        return e;
      });
  NSObject* swallow = NSEvent::addLocalMonitorForEventsMatchingMask(
      NSEventMaskFromType(NSEventTypeKeyDown), [&](NSEvent*) -> NSEvent* {
        seen.push_back("swallow");
        // Returning null ends the dispatch: the view never receives the key event and dispatch
        // reports false.
        return nullptr;
      });

  EXPECT_TRUE(NSEvent::dispatch(Event(NSEventTypeScrollWheel), view));
  EXPECT_TRUE(NSEvent::dispatch(Event(NSEventTypeScrollWheel), view));
  EXPECT_TRUE(NSEvent::dispatch(Event(NSEventTypeOtherMouseDragged), view));
  EXPECT_FALSE(NSEvent::dispatch(Event(NSEventTypeKeyDown), view));
  // The first scroll reaches both wheel monitors, the second only the one that stayed. The drag
  // matches no mask and adds nothing, and the key press reaches only the swallowing monitor.
  EXPECT_EQ(seen, (std::vector<std::string>{"wheel", "once", "wheel", "swallow"}));
  EXPECT_EQ(view->received,
            (std::vector<std::string>{"scrollWheel", "scrollWheel", "otherMouseDragged"}));

  // An event the view does not handle goes up the responder chain and ends.
  EXPECT_TRUE(NSEvent::dispatch(Event(NSEventTypeKeyUp), view));
  NSEvent::removeMonitor(wheel);
  NSEvent::removeMonitor(swallow);
  NSEvent::removeMonitor(swallow);  // no longer installed: ignored
  EXPECT_EQ(NSEvent::monitorCount(), 0u);
  // A mask is 1 shifted left by the event type: scroll wheel is type 22, giving 4194304; left
  // mouse down is type 1 and adds 2; key down is type 10, giving 1024. The self-removing monitor
  // leaves first, during dispatch, and the repeated removal of the last one is not reported.
  EXPECT_EQ(observed,
            (std::vector<std::string>{"added 4194304", "added 4194306", "added 1024",
                                      "removed 4194306", "removed 4194304", "removed 1024"}));
  NSEvent::setMonitorObserver(nullptr);
  view->release();
  parent->release();
}

TEST(NSEventTest, RecordKeepsItsFieldsAndQuartzIntegers) {
  NSAutoreleasePool pool;
  NSEvent::Fields fields;
  fields.type = NSEventTypeScrollWheel;
  // Bit 40 would be lost if the flags were narrowed to 32 bits anywhere on the way.
  fields.modifierFlags = NSEventModifierFlagShift | (1ull << 40);
  fields.characters = "é";
  fields.cgIntegerFields = {{kCGScrollWheelEventPointDeltaAxis1, -7},
                            {kCGScrollWheelEventPointDeltaAxis2, 3}};
  NSEvent* event = NSEvent::eventWithFields(fields);
  EXPECT_EQ(event->modifierFlags(), NSEventModifierFlagShift | (1ull << 40));
  EXPECT_EQ(event->characters()->string(), "é");
  // Text that was never set reads as an empty string object, not as null.
  EXPECT_EQ(event->charactersIgnoringModifiers()->length(), 0u);
  // 96 and 97 are the values of the two axis constants set above, written out to pin the numbers
  // themselves. Field 98 was not set and reads as 0, as does any field asked of a null event.
  EXPECT_EQ(CGEventGetIntegerValueField(event->CGEvent(), 96), -7);
  EXPECT_EQ(CGEventGetIntegerValueField(event->CGEvent(), 97), 3);
  EXPECT_EQ(CGEventGetIntegerValueField(event->CGEvent(), 98), 0);
  EXPECT_EQ(CGEventGetIntegerValueField(nullptr, 96), 0);
}

TEST(NSOpenGLPixelFormatTest, KeepsAttributesWithTheirValues) {
  NSAutoreleasePool pool;
  const NSOpenGLPixelFormatAttribute list[] = {NSOpenGLPFAWindow, NSOpenGLPFADoubleBuffer,
                                               NSOpenGLPFADepthSize, 32, 0};
  NSOpenGLPixelFormat* format = (new NSOpenGLPixelFormat())->initWithAttributes(list);
  // The zero terminator is not kept. Window (80) and double buffer (5) stand alone, while depth
  // size (12) takes the entry after it, 32, as its value.
  EXPECT_EQ(format->attributes(), (std::vector<NSOpenGLPixelFormatAttribute>{80, 5, 12, 32}));
  // The list ends where the value of the depth size should be, so that attribute is dropped whole
  // and only the 5 remains.
  const NSOpenGLPixelFormatAttribute cut[] = {NSOpenGLPFADoubleBuffer, NSOpenGLPFADepthSize, 0};
  NSOpenGLPixelFormat* short_list = (new NSOpenGLPixelFormat())->initWithAttributes(cut);
  EXPECT_EQ(short_list->attributes(), (std::vector<NSOpenGLPixelFormatAttribute>{5}));
  EXPECT_EQ((new NSOpenGLPixelFormat())->initWithAttributes(nullptr), nullptr);

  NSOpenGLView* view = (new NSOpenGLView())->initWithFrame(NSMakeRect(0, 0, 1, 1), format);
  // Gives up the test's reference, so from here the view's own keeps the format alive.
  format->release();
  EXPECT_EQ(view->pixelFormat(), format);  // the view keeps it
  view->release();
  short_list->release();
  // Without a format the initialiser fails and returns null, as it does above for a null attribute
  // list.
  EXPECT_EQ((new NSOpenGLView())->initWithFrame(NSMakeRect(0, 0, 1, 1), nullptr), nullptr);
}

TEST(NSGraphicsContextTest, RectFillDrawsWithTheColourLastSetForFilling) {
  NSAutoreleasePool pool;
  NSGraphicsContext* context = NSGraphicsContext::currentContext();
  // Fills pile up in the shared context, so the list is emptied before the test and again at its
  // end.
  context->clearFills();
  NSColor::colorWithCalibratedRed(1, 0.5, 0, 1)->setFill();
  NSRectFill(NSMakeRect(1, 2, 3, 4));
  NSColor::whiteColor()->setFill();
  NSRectFill(NSMakeRect(0, 0, 1, 1));
  ASSERT_EQ(context->fills().size(), 2u);
  // The white set later must not alter this entry: each fill keeps the colour in force when it was
  // drawn, so green is 0.5 here and 1 in the second.
  const NSGraphicsContext::Fill& first = context->fills()[0];
  EXPECT_TRUE(NSEqualRects(first.rect, NSMakeRect(1, 2, 3, 4)));
  EXPECT_EQ(first.red, 1);
  EXPECT_EQ(first.green, 0.5);
  EXPECT_EQ(first.blue, 0);
  EXPECT_EQ(context->fills()[1].green, 1);
  context->clearFills();
}

}  // namespace
