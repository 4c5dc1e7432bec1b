// Controls and view controllers: target-action, button clicks and drawing,
// where a click lands, nib loading, windows' key and Dock states, and the
// application's hide and unhide notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppKit/AppKit.h"

namespace {

// Exercises controls, hit testing, view controllers, windows and the application object by calling
// them directly and comparing what small recording classes saw. Those recorders note senders,
// clicks, nib loads or notifications in the order they arrive, so the tests can check sequence as
// well as outcome. Each test opens an autorelease pool first and releases by hand what it made
// with new. The graphics context, the nib loader and the notification center are shared between
// tests, so whatever a test puts there it also takes away.
class Target : public NSObject {
 public:
  std::vector<NSObject*> senders;
  void act(NSObject* sender) { senders.push_back(sender); }
};

// Has a method of the same name and shape as Target's, so only the class can make a selector built
// from Target::act fail on it.
class Bystander : public NSObject {
 public:
  void act(NSObject*) {}
};

class ClickCountingView : public NSView {
 public:
  int clicks = 0;
  // Sits beneath the button as its superview, so a click the button passed up the responder chain
  // would be counted here.
  void mouseDown(NSEvent*) override { ++clicks; }
};

NSEvent* MouseDown() {
  NSEvent::Fields fields;
  fields.type = NSEventTypeLeftMouseDown;
  return NSEvent::eventWithFields(fields);
}

TEST(NSButtonTest, AClickSendsTheActionToItsTargetAndStopsAtTheButton) {
  NSAutoreleasePool pool;
  ClickCountingView* below = static_cast<ClickCountingView*>(
      (new ClickCountingView())->initWithFrame(NSMakeRect(0, 0, 100, 100)));
  NSButton* button = static_cast<NSButton*>((new NSButton())->initWithFrame(below->bounds()));
  below->addSubview(button);
  // The superview now holds the button, and the raw pointer stays good until that view is
  // released.
  button->release();
  EXPECT_FALSE(button->action());

  button->mouseDown(MouseDown());  // no action: nothing is sent
  Target* target = new Target();
  button->setTarget(target);
  button->setAction(SEL("act:", &Target::act));
  EXPECT_EQ(button->action().name(), "act:");
  button->mouseDown(MouseDown());
  // The sender passed along is the button itself, and only the second click was sent.
  EXPECT_EQ(target->senders, std::vector<NSObject*>{button});
  EXPECT_EQ(below->clicks, 0);

  // A target that is not of the selector's class does not respond to it.
  Bystander* bystander = new Bystander();
  EXPECT_FALSE(button->sendAction(button->action(), bystander));
  // An empty selector is refused even when the target is of the right class.
  EXPECT_FALSE(button->sendAction(SEL(), target));
  EXPECT_EQ(target->senders.size(), 1u);
  bystander->release();
  target->release();
  below->release();
}

TEST(NSButtonTest, DrawsItsBezelOverItsBounds) {
  NSAutoreleasePool pool;
  NSGraphicsContext* context = NSGraphicsContext::currentContext();
  context->clearFills();
  NSButton* button =
      static_cast<NSButton*>((new NSButton())->initWithFrame(NSMakeRect(5, 5, 40, 20)));
  button->drawRect(button->bounds());
  ASSERT_EQ(context->fills().size(), 1u);
  // Drawing uses the view's own coordinates, so the frame's origin (5, 5) appears as (0, 0).
  EXPECT_TRUE(NSEqualRects(context->fills()[0].rect, NSMakeRect(0, 0, 40, 20)));
  EXPECT_EQ(context->fills()[0].alpha, 1.0);
  context->clearFills();
  button->release();
}

TEST(NSViewHitTest, FindsTheFrontmostDeepestViewUnderThePoint) {
  NSAutoreleasePool pool;
  NSView* root = (new NSView())->initWithFrame(NSMakeRect(100, 100, 200, 200));
  NSView* back = (new NSView())->initWithFrame(NSMakeRect(0, 0, 150, 150));
  NSView* front = (new NSView())->initWithFrame(NSMakeRect(50, 50, 100, 100));
  NSView* inner = (new NSView())->initWithFrame(NSMakeRect(10, 10, 20, 20));
  root->addSubview(back);
  root->addSubview(front);
  front->addSubview(inner);
  // Each superview keeps its subview alive, so releasing the root at the end frees the whole tree.
  for (NSView* view : {back, front, inner}) view->release();

  // Points in the root's superview's coordinates.
  EXPECT_EQ(root->hitTest(NSMakePoint(120, 120)), back);
  // Less the root's origin this is (100, 100), inside both subviews; the one added later lies in
  // front and wins.
  EXPECT_EQ(root->hitTest(NSMakePoint(200, 200)), front);  // front covers back
  // (65, 65) in the root is (15, 15) in front, which falls within inner's span of 10 to 30.
  EXPECT_EQ(root->hitTest(NSMakePoint(165, 165)), inner);
  // (190, 20) in the root lies outside both subviews, so the root itself is the answer.
  EXPECT_EQ(root->hitTest(NSMakePoint(290, 120)), root);
  EXPECT_EQ(root->hitTest(NSMakePoint(300, 300)), nullptr);  // the far edges are outside
  EXPECT_EQ(root->hitTest(NSMakePoint(99, 150)), nullptr);
  root->release();
}

class OwnerController : public NSViewController {
 public:
  int awakened = 0;
  NSRect bounds_at_awake{};
  void awakeFromNib() override {
    ++awakened;
    // Asks for the view from inside the awake call, so the loaded view must already be in place by
    // then, or loading would start again.
    bounds_at_awake = view()->bounds();
  }
};

TEST(NSViewControllerTest, LoadsItsViewFromItsNibOnceAndThenAwakes) {
  NSAutoreleasePool pool;
  std::vector<std::string> asked;
  // The handler returns a view carrying the reference from new, and the controller takes that
  // reference over: the count checked below is 1.
  NSViewController::setNibLoader(
      [&asked](NSViewController*, const std::string& name, NSBundle* bundle) -> NSView* {
        asked.push_back(name + (bundle ? "+bundle" : ""));
        if (name == "Missing") return nullptr;
        return (new NSView())->initWithFrame(NSMakeRect(0, 0, 64, 48));
      });
  OwnerController* owner = new OwnerController();
  ASSERT_EQ(owner->initWithNibName(NSStr("Overlay"), nullptr), owner);
  EXPECT_EQ(owner->nibName()->string(), "Overlay");
  EXPECT_FALSE(owner->isViewLoaded());
  NSView* view = owner->view();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(owner->view(), view);
  // Two calls to view() asked the loader only once, and the null bundle was handed on as null.
  EXPECT_EQ(asked, std::vector<std::string>{"Overlay"});
  EXPECT_EQ(owner->awakened, 1);
  EXPECT_EQ(owner->bounds_at_awake.size.width, 64);
  EXPECT_EQ(view->retainCount(), 1u);  // the controller's
  owner->release();

  OwnerController* missing = new OwnerController();
  missing->initWithNibName(NSStr("Missing"), nullptr);
  // A failed load leaves the view null and skips the awake call.
  EXPECT_EQ(missing->view(), nullptr);
  EXPECT_EQ(missing->awakened, 0);
  missing->release();
  // The handler refers to a local of this test and must not stay installed after it returns.
  NSViewController::setNibLoader(nullptr);
}

TEST(NSWindowTest, KeyWindowsHaveATitleOrResizeBarAndTheDockStateIsKept) {
  NSAutoreleasePool pool;
  for (NSWindowStyleMask style :
       {NSWindowStyleMaskBorderless, NSWindowStyleMaskTitled, NSWindowStyleMaskResizable}) {
    NSWindow* window =
        (new NSWindow())
            ->initWithContentRect(NSMakeRect(0, 0, 10, 10), style, NSBackingStoreBuffered, false);
    // Streams the style into the failure message, as all three styles share this line.
    EXPECT_EQ(window->canBecomeKeyWindow(), style != NSWindowStyleMaskBorderless) << style;
    EXPECT_FALSE(window->isMiniaturized());
    window->setMiniaturized(true);
    EXPECT_TRUE(window->isMiniaturized());
    window->release();
  }
}

class HideObserver : public NSObject {
 public:
  std::vector<std::string> seen;
  void note(NSNotification* notification) {
    // Reads the hidden state at the moment of delivery: a "Will" notification must still see the
    // old state and a "Did" notification the new one.
    seen.push_back(notification->name()->string() + (NSApp()->isHidden() ? " hidden" : " shown"));
  }
};

TEST(NSApplicationTest, HideAndUnhidePostTheirNotificationsAroundTheChange) {
  NSAutoreleasePool pool;
  HideObserver* observer = new HideObserver();
  NSNotificationCenter* center = NSNotificationCenter::defaultCenter();
  center->addObserver(observer, &HideObserver::note, "", NSApp());
  NSApp()->hide(nullptr);
  NSApp()->unhide(nullptr);
  // Unregisters before the release below, so the center is not left with an observer that is gone.
  center->removeObserver(observer);
  EXPECT_EQ(observer->seen, (std::vector<std::string>{"NSApplicationWillHideNotification shown",
                                                      "NSApplicationDidHideNotification hidden",
                                                      "NSApplicationWillUnhideNotification hidden",
                                                      "NSApplicationDidUnhideNotification shown"}));
  observer->release();
}

}  // namespace
