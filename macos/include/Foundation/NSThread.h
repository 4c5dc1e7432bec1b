// Threads and the main run loop. The main thread is the process's first
// thread; its run loop runs work that other code queues for it.
#ifndef MACOS_FOUNDATION_NSTHREAD_H_
#define MACOS_FOUNDATION_NSTHREAD_H_

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "Foundation/NSObject.h"

class NSThread : public NSObject {
 public:
  static bool isMainThread();
  // detachNewThreadSelector:toTarget:withObject: a real detached thread; the
  // target and the argument are retained until the selector returns.
  template <class T, class Arg>
  static void detachNewThreadSelector(void (T::*selector)(Arg*), T* target, Arg* argument) {
    Detach(target, argument, [target, selector, argument] { (target->*selector)(argument); });
  }
  // Threads started by detachNewThreadSelector that have not yet ended.
  static int runningDetachedThreads();
  // Blocks until no detached thread runs (for tests and orderly ends).
  static void waitForDetachedThreads();

 private:
  static void Detach(NSObject* target, NSObject* argument, std::function<void()> body);
};

class NSRunLoop : public NSObject {
 public:
  static NSRunLoop* mainRunLoop();

  // Queues `work` for a later pass of the main run loop. Thread-safe.
  void perform(std::function<void()> work);
  // Queues `work` and blocks until the main thread has run it. When called
  // on the main thread it runs at once.
  void performAndWait(std::function<void()> work);

  // Runs queued work on the main thread until `limit` has passed or stop()
  // is called; answers false when stopped.
  bool runUntil(std::chrono::steady_clock::time_point limit);
  // runUntilDate: for `seconds` from now.
  bool runForSeconds(double seconds) {
    return runUntil(std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(seconds)));
  }
  // Runs what is queued now (not what that work queues in turn).
  void runPending();
  // Runs only work that another thread waits for (such work should not wait
  // for the next pass of the loop).
  void runWaitedWork();
  // Ends the current or next runUntil.
  void stop();
  // Clears the stop, so the loop can run again.
  void reset();
  size_t pendingCount() const;

 private:
  struct Item {
    std::function<void()> work;
    bool waited;
  };
  void RunItem(Item& item);
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Item> queue_;
  bool stopped_ = false;
};

#endif  // MACOS_FOUNDATION_NSTHREAD_H_
