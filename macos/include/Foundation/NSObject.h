// The root class of the object runtime, with macOS's ownership rules:
// an object starts with one reference (alloc/init is `new` then the init
// method), retain adds one, release drops one and calls dealloc at zero, and
// autorelease hands one reference to the innermost autorelease pool of the
// calling thread, released when that pool drains.
//
// Subclasses that override dealloc clean up and then call their base class's
// dealloc last, as on macOS; NSObject::dealloc frees the memory.
#ifndef MACOS_FOUNDATION_NSOBJECT_H_
#define MACOS_FOUNDATION_NSOBJECT_H_

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

typedef signed char BOOL;
#ifndef YES
#define YES ((BOOL)1)
#define NO ((BOOL)0)
#endif
typedef long NSInteger;
typedef unsigned long NSUInteger;
typedef double NSTimeInterval;

class NSString;

class NSObject {
 public:
  NSObject();
  NSObject(const NSObject&) = delete;
  NSObject& operator=(const NSObject&) = delete;

  NSObject* retain();
  void release();
  NSObject* autorelease();
  NSUInteger retainCount() const;
  // What %@ shows: "<ClassName: 0xADDRESS>" unless a class says otherwise.
  virtual std::string description() const;

  // performSelectorOnMainThread:withObject:waitUntilDone: with the selector as
  // a member function. The target and the argument are retained until the
  // call has run. Waiting on the main thread runs the call at once; not
  // waiting queues it for a later pass of the main run loop; waiting on
  // another thread blocks until the main thread has run it.
  template <class T, class Arg>
  void performSelectorOnMainThread(void (T::*selector)(Arg*), Arg* argument, bool waitUntilDone) {
    T* target = static_cast<T*>(this);
    PerformOnMainThread(
        this, argument, [target, selector, argument] { (target->*selector)(argument); },
        waitUntilDone);
  }

 protected:
  virtual ~NSObject();
  // Called when the last reference goes; overrides end with Base::dealloc().
  virtual void dealloc();

 private:
  static void PerformOnMainThread(NSObject* target, NSObject* argument, std::function<void()> call,
                                  bool wait);
  std::atomic<NSUInteger> retain_count_;
};

// Retains `object` unless it is nil, and returns it.
template <class T>
T* NSRetain(T* object) {
  if (object) object->retain();
  return object;
}
// Releases `object` unless it is nil.
inline void NSRelease(NSObject* object) {
  if (object) object->release();
}
// Autoreleases `object` unless it is nil, and returns it.
template <class T>
T* NSAutorelease(T* object) {
  if (object) object->autorelease();
  return object;
}

// @autoreleasepool { ... } as a scope: objects autoreleased on this thread
// while the pool is the innermost one are released when it drains (at the
// end of the scope, or at drain()).
class NSAutoreleasePool {
 public:
  NSAutoreleasePool();
  ~NSAutoreleasePool();
  NSAutoreleasePool(const NSAutoreleasePool&) = delete;
  NSAutoreleasePool& operator=(const NSAutoreleasePool&) = delete;
  // Releases what the pool holds now; the pool stays in place.
  void drain();
  // Objects the innermost pool of this thread holds (for tests).
  static size_t pendingCount();
};

#endif  // MACOS_FOUNDATION_NSOBJECT_H_
