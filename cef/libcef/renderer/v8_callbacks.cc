/*
 * Connects V8's function and accessor callbacks to CEF handler objects. Each callback recovers its
 * handler from the data V8 passes along, wraps the receiver and any arguments for the current
 * context state, calls the handler, and gives its result or exception back to V8. Without data, a
 * handler or a state, the callback returns and does nothing.
 */
#include "libcef/renderer/v8_callbacks.h"

#include "libcef/renderer/v8_exception_impl.h"
#include "libcef/renderer/v8_state.h"
#include "libcef/renderer/v8_value_impl.h"

namespace cef_internal {

namespace {

template <typename T>
T* DataOf(v8::Local<v8::Value> data) {
  // Data that is not an External gives null, which the callbacks take as having no handler. The
  // cast is unchecked, so T must be the type that was stored.
  if (data.IsEmpty() || !data->IsExternal()) return nullptr;
  return static_cast<T*>(data.As<v8::External>()->Value());
}

void Throw(v8::Isolate* isolate, const CefString& message) {
  isolate->ThrowException(v8::Exception::Error(ToV8String(isolate, message)));
}

// Hands a handler's answer to V8: |exception| is thrown when set, else
// |retval| (when it has a V8 value) becomes the result.
void Answer(v8::Isolate* isolate, const CefString& exception, const CefRefPtr<CefV8Value>& retval,
            v8::ReturnValue<v8::Value> result) {
  if (!exception.empty()) {
    Throw(isolate, exception);
    return;
  }
  v8::Local<v8::Value> value = CefV8ValueImpl::ToV8(isolate, retval);
  // With an empty handle the result is left alone, and a function call then returns undefined.
  if (!value.IsEmpty()) result.Set(value);
}

}  // namespace

void HandlerFunctionCallback(const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  HandlerData* data = DataOf<HandlerData>(info.Data());
  // A call into a released context finds no state and returns undefined.
  ContextStatePtr state = CurrentState();
  if (!data || !data->handler || !state) return;

  CefV8ValueList arguments;
  arguments.reserve(info.Length());
  for (int i = 0; i < info.Length(); ++i)
    arguments.push_back(CefV8ValueImpl::Wrap(isolate, info[i], state));
  CefRefPtr<CefV8Value> object = CefV8ValueImpl::Wrap(isolate, info.This(), state);

  CefRefPtr<CefV8Value> retval;
  CefString exception;
  // False means not handled: a result or exception the handler may have set is then dropped.
  if (data->handler->Execute(data->name, object, arguments, retval, exception))
    Answer(isolate, exception, retval, info.GetReturnValue());
}

void AccessorGetterCallback(v8::Local<v8::Name> property,
                            const v8::PropertyCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  AccessorData* data = DataOf<AccessorData>(info.Data());
  ContextStatePtr state = CurrentState();
  if (!data || !data->accessor || !state) return;

  CefRefPtr<CefV8Value> retval;
  CefString exception;
  if (data->accessor->Get(V8ToCefString(isolate, property),
                          CefV8ValueImpl::Wrap(isolate, info.This(), state), retval, exception))
    Answer(isolate, exception, retval, info.GetReturnValue());
}

void AccessorSetterCallback(v8::Local<v8::Name> property, v8::Local<v8::Value> value,
                            const v8::PropertyCallbackInfo<void>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  AccessorData* data = DataOf<AccessorData>(info.Data());
  ContextStatePtr state = CurrentState();
  if (!data || !data->accessor || !state) return;

  CefString exception;
  // Throws only when Set returns true and also gives a message; a setter has no result to pass on.
  if (data->accessor->Set(V8ToCefString(isolate, property),
                          CefV8ValueImpl::Wrap(isolate, info.This(), state),
                          CefV8ValueImpl::Wrap(isolate, value, state), exception) &&
      !exception.empty()) {
    Throw(isolate, exception);
  }
}

v8::Local<v8::Private> HandlerKey(v8::Isolate* isolate) {
  // ForApi finds the key by its name within the isolate, so repeated calls give the same key. Page
  // scripts cannot see properties stored under a private key.
  return v8::Private::ForApi(isolate, ToV8String(isolate, "cef::handler"));
}

v8::Local<v8::Private> AccessorKey(v8::Isolate* isolate) {
  return v8::Private::ForApi(isolate, ToV8String(isolate, "cef::accessor"));
}

v8::Local<v8::String> ToV8String(v8::Isolate* isolate, const CefString& text) {
  // The length is passed explicitly, so text with embedded null characters is kept whole. If V8
  // cannot create the string, for instance because it is too long, the result is an empty string
  // and not an empty handle.
  return v8::String::NewFromTwoByte(isolate, reinterpret_cast<const uint16_t*>(text.c_str()),
                                    v8::NewStringType::kNormal, static_cast<int>(text.length()))
      .FromMaybe(v8::String::Empty(isolate));
}

}  // namespace cef_internal
