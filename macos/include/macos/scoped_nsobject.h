// Holds one reference to an object for a scope, the way std::unique_ptr
// holds what `new` made: the reference is released when the holder goes,
// is reset, or is assigned another. For ownership that stays in one place
// (a local, a member); hand the object on with get(), or give the
// reference away with release().
#ifndef MACOS_SCOPED_NSOBJECT_H_
#define MACOS_SCOPED_NSOBJECT_H_

#include "Foundation/NSObject.h"

namespace macos {

template <class T>
class scoped_nsobject {
 public:
  // Takes over a reference the caller owns (from new, copy or retain).
  explicit scoped_nsobject(T* object = nullptr) : object_(object) {}
  ~scoped_nsobject() { NSRelease(object_); }
  scoped_nsobject(scoped_nsobject&& other) noexcept : object_(other.release()) {}
  scoped_nsobject& operator=(scoped_nsobject&& other) noexcept {
    reset(other.release());
    return *this;
  }
  scoped_nsobject(const scoped_nsobject&) = delete;
  scoped_nsobject& operator=(const scoped_nsobject&) = delete;

  // Takes over `object`'s reference and releases the one held before.
  void reset(T* object = nullptr) {
    T* old = object_;
    object_ = object;
    NSRelease(old);
  }
  // Gives the held reference to the caller; the holder holds nothing.
  T* release() {
    T* object = object_;
    object_ = nullptr;
    return object;
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_;
};

}  // namespace macos

#endif  // MACOS_SCOPED_NSOBJECT_H_
