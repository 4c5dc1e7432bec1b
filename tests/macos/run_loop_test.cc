// The main run loop, threads handing work to it, notifications and the
// application's termination.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "AppKit/NSApplication.h"
#include "Foundation/Foundation.h"

namespace {

class Recorder : public NSObject {
 public:
  void note(NSString* text) { seen.push_back(text ? text->string() : "nil"); }
  void observe(NSNotification* n) { seen.push_back(n->name()->string()); }
  void fromThread(NSString* text) {
    performSelectorOnMainThread(&Recorder::note, text, true);
    on_main_after_wait = true;
  }
  std::vector<std::string> seen;
  bool on_main_after_wait = false;
};

TEST(NSRunLoopTest, QueuedWorkRunsAtTheNextPassWaitedWorkOnTheMainThreadAtOnce) {
  ASSERT_TRUE(NSThread::isMainThread());
  NSAutoreleasePool pool;
  Recorder* recorder = new Recorder();
  recorder->performSelectorOnMainThread(&Recorder::note, NSStr("later"), false);
  recorder->performSelectorOnMainThread(&Recorder::note, NSStr("now"), true);
  EXPECT_EQ(recorder->seen, std::vector<std::string>{"now"});
  EXPECT_EQ(recorder->retainCount(), 2u);  // held by the queued call
  NSRunLoop::mainRunLoop()->runPending();
  EXPECT_EQ(recorder->seen, (std::vector<std::string>{"now", "later"}));
  EXPECT_EQ(recorder->retainCount(), 1u);
  recorder->release();
}

TEST(NSRunLoopTest, AnotherThreadWaitsUntilTheMainThreadRanItsWork) {
  NSAutoreleasePool pool;
  Recorder* recorder = new Recorder();
  NSThread::detachNewThreadSelector(&Recorder::fromThread, recorder, NSStr("from thread"));
  while (recorder->seen.empty()) NSRunLoop::mainRunLoop()->runForSeconds(0.01);
  NSThread::waitForDetachedThreads();
  EXPECT_TRUE(recorder->on_main_after_wait);
  EXPECT_EQ(recorder->seen, std::vector<std::string>{"from thread"});
  EXPECT_EQ(recorder->retainCount(), 1u);
  recorder->release();
}

TEST(NSNotificationCenterTest, DeliversByNameAndSenderUntilRemoved) {
  NSNotificationCenter* center = NSNotificationCenter::defaultCenter();
  size_t before = center->observerCount();
  NSObject* sender = new NSObject();
  Recorder* recorder = new Recorder();
  center->addObserver(recorder, &Recorder::observe, "A", nullptr);
  center->addObserver(recorder, &Recorder::observe, "B", sender);
  center->postNotificationName("A", nullptr);
  center->postNotificationName("B", nullptr);  // other sender: not delivered
  center->postNotificationName("B", sender);
  center->removeObserver(recorder, "A", nullptr);
  center->postNotificationName("A", nullptr);
  EXPECT_EQ(recorder->seen, (std::vector<std::string>{"A", "B"}));
  center->removeObserver(recorder);
  EXPECT_EQ(center->observerCount(), before);
  recorder->release();
  sender->release();
}

TEST(NSApplicationTest, TerminateFromAThreadIsCarriedOutOnTheMainThread) {
  NSApplication* app = NSApp();
  bool ended_on_main = false;
  app->setTerminationHandler([&] {
    ended_on_main = NSThread::isMainThread();
    NSRunLoop::mainRunLoop()->stop();
  });
  std::thread([app] { app->terminate(nullptr); }).join();
  EXPECT_FALSE(app->isTerminated());
  EXPECT_FALSE(NSRunLoop::mainRunLoop()->runForSeconds(5));
  EXPECT_TRUE(ended_on_main);
  EXPECT_TRUE(app->isTerminated());
  NSRunLoop::mainRunLoop()->reset();
}

}  // namespace
