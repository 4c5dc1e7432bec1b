// CefRefPtr<T>: a smart pointer that holds one reference to a reference-
// counted object (anything with AddRef and Release, normally a CefBase).
//
//   CefRefPtr<MyHandler> handler = new MyHandler();  // count 1
//   CefRefPtr<CefV8Handler> base = handler;            // count 2
//
// As CEF's, it converts implicitly to T*, which gives it truth tests and
// comparisons with other pointers and with nullptr.
#ifndef CEF_INCLUDE_INTERNAL_CEF_PTR_H_
#define CEF_INCLUDE_INTERNAL_CEF_PTR_H_

#include <utility>

template <class T>
class CefRefPtr {
 public:
  typedef T element_type;

  CefRefPtr() : ptr_(nullptr) {}
  // Takes a reference to |p| (which may be null).
  CefRefPtr(T* p) : ptr_(p) {
    if (ptr_) ptr_->AddRef();
  }
  CefRefPtr(const CefRefPtr<T>& r) : CefRefPtr(r.ptr_) {}
  template <typename U>
  CefRefPtr(const CefRefPtr<U>& r) : CefRefPtr(r.get()) {}
  CefRefPtr(CefRefPtr<T>&& r) noexcept : ptr_(r.ptr_) { r.ptr_ = nullptr; }
  template <typename U>
  CefRefPtr(CefRefPtr<U>&& r) noexcept : ptr_(r.get()) {
    r.ptr_ = nullptr;
  }

  ~CefRefPtr() {
    if (ptr_) ptr_->Release();
  }

  T* get() const { return ptr_; }
  operator T*() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  T* operator->() const { return ptr_; }

  CefRefPtr<T>& operator=(T* p) {
    // AddRef first, so that assigning an object to itself keeps it alive.
    if (p) p->AddRef();
    T* old = ptr_;
    ptr_ = p;
    if (old) old->Release();
    return *this;
  }
  CefRefPtr<T>& operator=(const CefRefPtr<T>& r) { return *this = r.ptr_; }
  template <typename U>
  CefRefPtr<T>& operator=(const CefRefPtr<U>& r) {
    return *this = r.get();
  }
  CefRefPtr<T>& operator=(CefRefPtr<T>&& r) noexcept {
    CefRefPtr<T>(std::move(r)).swap(*this);
    return *this;
  }
  template <typename U>
  CefRefPtr<T>& operator=(CefRefPtr<U>&& r) noexcept {
    CefRefPtr<T>(std::move(r)).swap(*this);
    return *this;
  }

  void swap(T** pp) { std::swap(ptr_, *pp); }
  void swap(CefRefPtr<T>& r) { std::swap(ptr_, r.ptr_); }

 private:
  template <typename U>
  friend class CefRefPtr;

  T* ptr_;
};

#endif  // CEF_INCLUDE_INTERNAL_CEF_PTR_H_
