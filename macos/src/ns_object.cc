#include <cstdio>
#include <typeinfo>
#include <vector>

#include "Foundation/NSObject.h"
#include "Foundation/NSThread.h"
#include "macos/foundation.h"

namespace {

// The calling thread's stack of pools, each a list of pending releases.
std::vector<std::vector<NSObject*>>& PoolStack() {
  thread_local std::vector<std::vector<NSObject*>> stack;
  return stack;
}

}  // namespace

NSObject::NSObject() : retain_count_(1) {}
NSObject::~NSObject() = default;

NSObject* NSObject::retain() {
  retain_count_.fetch_add(1, std::memory_order_relaxed);
  return this;
}

void NSObject::release() {
  if (retain_count_.fetch_sub(1, std::memory_order_acq_rel) == 1) dealloc();
}

NSObject* NSObject::autorelease() {
  auto& stack = PoolStack();
  if (stack.empty()) {
    // macOS says so too and leaks the object; a test's leak check finds it.
    macos::NSLog("*** autorelease called with no autorelease pool in place - just leaking");
    return this;
  }
  stack.back().push_back(this);
  return this;
}

NSUInteger NSObject::retainCount() const { return retain_count_.load(std::memory_order_relaxed); }

std::string NSObject::description() const {
  char address[32];
  std::snprintf(address, sizeof(address), "%p", static_cast<const void*>(this));
  std::string name = typeid(*this).name();
  // Itanium names of plain classes are the length, then the name.
  size_t digits = name.find_first_not_of("0123456789");
  if (digits != std::string::npos && digits > 0) name = name.substr(digits);
  return "<" + name + ": " + address + ">";
}

void NSObject::dealloc() { delete this; }

void NSObject::PerformOnMainThread(NSObject* target, NSObject* argument, std::function<void()> call,
                                   bool wait) {
  NSRunLoop* loop = NSRunLoop::mainRunLoop();
  if (wait) {
    // Both stay alive because the caller waits and holds them.
    loop->performAndWait(std::move(call));
    return;
  }
  NSRetain(target);
  NSRetain(argument);
  loop->perform([target, argument, call = std::move(call)] {
    call();
    NSRelease(argument);
    NSRelease(target);
  });
}

NSAutoreleasePool::NSAutoreleasePool() { PoolStack().emplace_back(); }

NSAutoreleasePool::~NSAutoreleasePool() {
  drain();
  PoolStack().pop_back();
}

void NSAutoreleasePool::drain() {
  // Releasing may autorelease more into this pool: drain until empty.
  auto& stack = PoolStack();
  size_t level = stack.size() - 1;
  while (!stack[level].empty()) {
    std::vector<NSObject*> pending;
    pending.swap(stack[level]);
    for (NSObject* object : pending) object->release();
  }
}

size_t NSAutoreleasePool::pendingCount() {
  auto& stack = PoolStack();
  return stack.empty() ? 0 : stack.back().size();
}
