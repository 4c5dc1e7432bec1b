/*
 * Runs detached work on threads of its own and offers a run loop whose queue other threads can
 * fill. perform() queues work and returns, while performAndWait() blocks until its item has run.
 * The run methods take items out under mutex_ but run them unlocked, each in its own autorelease
 * pool, so work may queue more work. A shared count of detached threads lets a caller wait for all
 * of them to finish.
 */
#include <sys/syscall.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "Foundation/NSThread.h"

namespace {

std::mutex detached_mutex;
std::condition_variable detached_changed;
int detached_running = 0;

}  // namespace

bool NSThread::isMainThread() {
  // The process's first thread has the process's id.
  return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
}

void NSThread::Detach(NSObject* target, NSObject* argument, std::function<void()> body) {
  // Retained on the calling thread, before the new one exists, so neither object can die in
  // between.
  NSRetain(target);
  NSRetain(argument);
  {
    std::lock_guard<std::mutex> lock(detached_mutex);
    // Counted before the thread starts, so a wait right after Detach() cannot miss it.
    ++detached_running;
  }
  std::thread([target, argument, body = std::move(body)] {
    body();
    NSRelease(argument);
    NSRelease(target);
    std::lock_guard<std::mutex> lock(detached_mutex);
    // Lowered after the releases: a waiter that sees zero knows the bodies have run and these
    // references are gone.
    --detached_running;
    detached_changed.notify_all();
  }).detach();
}

int NSThread::runningDetachedThreads() {
  std::lock_guard<std::mutex> lock(detached_mutex);
  return detached_running;
}

void NSThread::waitForDetachedThreads() {
  std::unique_lock<std::mutex> lock(detached_mutex);
  detached_changed.wait(lock, [] { return detached_running == 0; });
}

NSRunLoop* NSRunLoop::mainRunLoop() {
  static NSRunLoop* loop = new NSRunLoop();
  return loop;
}

void NSRunLoop::perform(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back({std::move(work), false});
  changed_.notify_all();
}

void NSRunLoop::performAndWait(std::function<void()> work) {
  // Queued work would wait for the very thread that is blocked here, so the main thread runs it
  // directly.
  if (NSThread::isMainThread()) {
    work();
    return;
  }
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Capturing locals by reference works because this frame stays until set_value(). The true
    // flag lets runWaitedWork() find the item.
    queue_.push_back({[&work, &done] {
                        work();
                        done.set_value();
                      },
                      true});
    changed_.notify_all();
  }
  finished.wait();
}

void NSRunLoop::RunItem(Item& item) {
  NSAutoreleasePool pool;
  item.work();
}

bool NSRunLoop::runUntil(std::chrono::steady_clock::time_point limit) {
  for (;;) {
    Item item;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // The limit bounds the waiting, not the work: items already queued still run after it. A
      // stop wins over queued items and returns false; an empty queue at the limit returns true.
      changed_.wait_until(lock, limit, [this] { return stopped_ || !queue_.empty(); });
      if (stopped_) return false;
      if (queue_.empty()) return true;
      item = std::move(queue_.front());
      queue_.pop_front();
    }
    RunItem(item);
  }
}

void NSRunLoop::runPending() {
  size_t count;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Fixed at the start, so work that queues more cannot prolong the call: with two items, a
    // third added by the first stays queued.
    count = queue_.size();
  }
  while (count-- > 0) {
    Item item;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (queue_.empty()) return;
      item = std::move(queue_.front());
      queue_.pop_front();
    }
    RunItem(item);
  }
}

void NSRunLoop::runWaitedWork() {
  for (;;) {
    Item item;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The search restarts after each item because the queue may change while unlocked. Ordinary
      // items keep their places.
      auto waited = queue_.begin();
      while (waited != queue_.end() && !waited->waited) ++waited;
      if (waited == queue_.end()) return;
      item = std::move(*waited);
      queue_.erase(waited);
    }
    RunItem(item);
  }
}

void NSRunLoop::stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  stopped_ = true;
  changed_.notify_all();
}

void NSRunLoop::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A stop lasts until this call; before it, runUntil() returns false at once.
  stopped_ = false;
}

size_t NSRunLoop::pendingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}
