// Reference counting of every object that crosses the CEF interface.
//
// An object handed to CEF derives from CefBase and is held through CefRefPtr.
// Implementations get the three methods from IMPLEMENT_REFCOUNTING:
//
//   class MyHandler : public CefV8Handler {
//     ...
//     IMPLEMENT_REFCOUNTING(MyHandler);
//   };
//
// The count is atomic, so references may be taken and dropped on any thread.
#ifndef CEF_INCLUDE_CEF_BASE_H_
#define CEF_INCLUDE_CEF_BASE_H_

#include <atomic>

#include "include/base/cef_basictypes.h"
#include "include/internal/cef_ptr.h"
#include "include/internal/cef_string.h"
#include "include/internal/cef_time.h"
#include "include/internal/cef_types.h"
#include "include/internal/cef_types_mac.h"
#include "include/internal/cef_types_wrappers.h"

class CefBase {
 public:
  // Takes one more reference.
  virtual void AddRef() const = 0;
  // Drops one reference. Returns true exactly once: on the call that dropped
  // the last reference and destroyed the object.
  virtual bool Release() const = 0;
  // True when the caller holds the only reference.
  virtual bool HasOneRef() const = 0;

 protected:
  virtual ~CefBase() {}
};

// The atomic count behind IMPLEMENT_REFCOUNTING. Starts at zero: the first
// CefRefPtr that takes the object brings it to one.
class CefRefCount {
 public:
  CefRefCount() : count_(0) {}
  CefRefCount(const CefRefCount&) = delete;
  CefRefCount& operator=(const CefRefCount&) = delete;

  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
  // True when this call dropped the last reference. The full barrier makes
  // every write made under other references visible to the deleting thread.
  bool Release() const { return count_.fetch_sub(1, std::memory_order_acq_rel) == 1; }
  bool HasOneRef() const { return count_.load(std::memory_order_acquire) == 1; }

 private:
  mutable std::atomic<int> count_;
};

// Defines AddRef, Release and HasOneRef for |ClassName|; Release deletes the
// object when the count reaches zero.
#define IMPLEMENT_REFCOUNTING(ClassName)                             \
 public:                                                             \
  void AddRef() const override { ref_count_.AddRef(); }              \
  bool Release() const override {                                    \
    if (ref_count_.Release()) {                                      \
      delete static_cast<const ClassName*>(this);                    \
      return true;                                                   \
    }                                                                \
    return false;                                                    \
  }                                                                  \
  bool HasOneRef() const override { return ref_count_.HasOneRef(); } \
                                                                     \
 private:                                                            \
  CefRefCount ref_count_

#endif  // CEF_INCLUDE_CEF_BASE_H_
