// The V8 callbacks behind native functions and accessor properties, and the
// data they carry.
#ifndef CEF_LIBCEF_RENDERER_V8_CALLBACKS_H_
#define CEF_LIBCEF_RENDERER_V8_CALLBACKS_H_

#include <memory>

#include <v8.h>

#include "include/cef_v8.h"

namespace cef_internal {

// What a native function calls: |handler| (may be null: calls then return
// undefined) with |name|.
struct HandlerData {
  CefRefPtr<CefV8Handler> handler;
  CefString name;
};

struct AccessorData {
  CefRefPtr<CefV8Accessor> accessor;
};

// Callback of a function whose data is an External holding a HandlerData.
// Applies Execute's contract: handled with an exception text throws an
// Error with it; handled otherwise returns retval (or undefined); unhandled
// returns undefined.
void HandlerFunctionCallback(const v8::FunctionCallbackInfo<v8::Value>& info);

// Accessor-property callbacks; their data is an External holding an
// AccessorData.
void AccessorGetterCallback(v8::Local<v8::Name> property,
                            const v8::PropertyCallbackInfo<v8::Value>& info);
void AccessorSetterCallback(v8::Local<v8::Name> property, v8::Local<v8::Value> value,
                            const v8::PropertyCallbackInfo<void>& info);

// Hands |data| to the V8 heap: it is deleted after |object| is collected.
// Returns the raw pointer, which stays valid as long as |object| lives.
template <typename T>
T* KeepWhileAlive(v8::Isolate* isolate, v8::Local<v8::Object> object, std::unique_ptr<T> data);

// Private keys under which objects keep their handler or accessor data.
v8::Local<v8::Private> HandlerKey(v8::Isolate* isolate);
v8::Local<v8::Private> AccessorKey(v8::Isolate* isolate);

// A V8 string of |text|. Needs a HandleScope.
v8::Local<v8::String> ToV8String(v8::Isolate* isolate, const CefString& text);

// ---- implementation of the template ----

template <typename T>
struct WeakOwner {
  v8::Global<v8::Object> handle;
  std::unique_ptr<T> data;

  static void FirstPass(const v8::WeakCallbackInfo<WeakOwner<T>>& info) {
    info.GetParameter()->handle.Reset();
    // Releasing a CefRefPtr may run user destructors; V8 allows that only in
    // the second pass.
    info.SetSecondPassCallback(SecondPass);
  }
  static void SecondPass(const v8::WeakCallbackInfo<WeakOwner<T>>& info) {
    delete info.GetParameter();
  }
};

template <typename T>
T* KeepWhileAlive(v8::Isolate* isolate, v8::Local<v8::Object> object, std::unique_ptr<T> data) {
  auto* owner = new WeakOwner<T>();
  owner->data = std::move(data);
  owner->handle.Reset(isolate, object);
  owner->handle.SetWeak(owner, WeakOwner<T>::FirstPass, v8::WeakCallbackType::kParameter);
  return owner->data.get();
}

}  // namespace cef_internal

#endif  // CEF_LIBCEF_RENDERER_V8_CALLBACKS_H_
