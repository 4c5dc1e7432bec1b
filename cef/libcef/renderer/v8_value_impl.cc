/*
 * Moves values between V8 and the CefV8Value interface, and runs property access and calls on
 * them. Wrap and the Create functions at the end make values; ToV8 turns them back when they are
 * stored, passed or compared. Work on objects passes through WithObject, which checks the shared
 * ContextState and enters its context; the property operations then run under a TryCatch whose
 * outcome HasCaught records on the value operated on. Once DetachState clears the state's valid
 * flag, handle values answer with fallbacks, while plain values and strings go on working.
 */
#include "libcef/renderer/v8_value_impl.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "libcef/renderer/v8_callbacks.h"
#include "libcef/renderer/v8_context_impl.h"
#include "libcef/renderer/v8_exception_impl.h"

namespace cef_internal {

namespace {

// Exactly representable: integral, in range, and not -0 (which V8 does not
// count as an integer either). NaN fails every comparison.
bool FitsInt32(double d) {
  // The range is tested before any cast, since converting an out-of-range double to an integer is
  // undefined in C++. So 7.0 passes, while 7.5, 2147483648.0 and -0.0 do not.
  return d >= INT32_MIN && d <= INT32_MAX && d == std::trunc(d) && !(d == 0 && std::signbit(d));
}
bool FitsUInt32(double d) {
  // The sign test alone rejects -0.0, which would pass d >= 0. 4294967295.0 passes and
  // 4294967296.0 does not.
  return d >= 0 && d <= UINT32_MAX && d == std::trunc(d) && !std::signbit(d);
}

// A property key as V8 takes it: a name, or an index (not negative).
v8::Local<v8::Value> V8Key(v8::Isolate* isolate, const CefString& name) {
  // The result is empty if the text cannot become a V8 string, so the overload is meant for names
  // that V8 can hold.
  return ToV8String(isolate, name);
}
// Returning uint32_t rather than a handle picks V8's indexed overloads of Has, Get and Delete. The
// cast would turn -1 into 4294967295, so the public methods turn negative indexes away before they
// get here.
uint32_t V8Key(v8::Isolate*, int index) { return static_cast<uint32_t>(index); }

// Gives null both for a null reference and for a CefV8Value of some other class, so callers need
// just one test.
CefV8ValueImpl* ImplOf(const CefRefPtr<CefV8Value>& value) {
  return dynamic_cast<CefV8ValueImpl*>(value.get());
}

// Creates a value in the current context; null outside any context the
// layer knows.
template <typename Make>
CefRefPtr<CefV8Value> CreateInCurrentContext(Make make) {
  v8::Isolate* isolate = V8Isolate();
  // InContext has to be checked first, because the code below relies on there being a current
  // context.
  if (!isolate || !isolate->InContext()) return nullptr;
  // The locals made below, the result of |make| included, die with this scope. The value outlives
  // it because CefV8ValueImpl takes its own persistent handle.
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  // During context creation this may be the pending state, so extensions can already create
  // objects before the context is attached.
  ContextStatePtr state = StateForContext(context);
  if (!state) return nullptr;
  v8::Local<v8::Value> value = make(isolate, context);
  // |make| reports failure by returning an empty handle, which callers see as a null value.
  if (value.IsEmpty()) return nullptr;
  auto* impl = new CefV8ValueImpl(isolate, value, state);
  // Only this path marks a value. Those from CreateInt, CreateString and the other context-free
  // functions, and those from Wrap, keep IsUserCreated false.
  impl->set_user_created();
  return impl;
}

}  // namespace

// The state is shared with every other value of the context, so a single change of its valid flag
// invalidates them together.
CefV8ValueImpl::CefV8ValueImpl(v8::Isolate* isolate, v8::Local<v8::Value> value,
                               ContextStatePtr state)
    : kind_(Kind::kHandle), handle_(isolate, value), state_(std::move(state)) {}

// No state is kept: a V8 string belongs to the isolate and not to a context, so the value stays
// valid after its context is released.
CefV8ValueImpl::CefV8ValueImpl(v8::Isolate* isolate, v8::Local<v8::String> text)
    : kind_(Kind::kString), handle_(isolate, text) {}

CefV8ValueImpl::~CefV8ValueImpl() { handle_.Reset(); }

// Sorts by V8 type, simplest first; what is left, such as objects, functions and symbols, is kept
// by handle and tied to |state|. An empty handle becomes undefined, so callers that must tell
// failure from undefined check for it before calling.
CefRefPtr<CefV8Value> CefV8ValueImpl::Wrap(v8::Isolate* isolate, v8::Local<v8::Value> value,
                                           const ContextStatePtr& state) {
  if (value.IsEmpty() || value->IsUndefined()) return new CefV8ValueImpl(Kind::kUndefined);
  if (value->IsNull()) return new CefV8ValueImpl(Kind::kNull);
  if (value->IsBoolean()) return new CefV8ValueImpl(value->BooleanValue(isolate));
  if (value->IsNumber()) return new CefV8ValueImpl(value.As<v8::Number>()->Value());
  if (value->IsString()) return new CefV8ValueImpl(isolate, value.As<v8::String>());
  return new CefV8ValueImpl(isolate, value, state);
}

// Plain kinds are rebuilt as new V8 values on each call, while a handle value yields the same
// object it was made from. Callers must treat an empty result as a refusal, since it stands for a
// null reference, a foreign class or a released context.
v8::Local<v8::Value> CefV8ValueImpl::ToV8(v8::Isolate* isolate,
                                          const CefRefPtr<CefV8Value>& value) {
  CefV8ValueImpl* impl = ImplOf(value);
  if (!impl || !impl->IsValid()) return v8::Local<v8::Value>();
  switch (impl->kind_) {
    case Kind::kUndefined:
      return v8::Undefined(isolate);
    case Kind::kNull:
      return v8::Null(isolate);
    case Kind::kBool:
      return v8::Boolean::New(isolate, impl->bool_);
    case Kind::kNumber:
      return v8::Number::New(isolate, impl->number_);
    case Kind::kString: {
      // A string that came from V8 is handed back as it is; only text made on this side has to be
      // converted.
      v8::Local<v8::String> text = impl->V8Text(isolate);
      return text.IsEmpty() ? ToV8String(isolate, impl->string_) : text;
    }
    case Kind::kHandle:
      return impl->Handle(isolate);
  }
  return v8::Local<v8::Value>();
}

// Every access to the object passes the validity test here, so a handle is not opened after its
// context has been released.
v8::Local<v8::Value> CefV8ValueImpl::Handle(v8::Isolate* isolate) {
  if (kind_ != Kind::kHandle || !IsValid()) return v8::Local<v8::Value>();
  return handle_.Get(isolate);
}

v8::Local<v8::String> CefV8ValueImpl::V8Text(v8::Isolate* isolate) {
  if (kind_ != Kind::kString || handle_.IsEmpty()) return v8::Local<v8::String>();
  return handle_.Get(isolate).As<v8::String>();
}

// Takes a pointer to one of V8's own predicates, so the IsDate family shares the scope and
// validity checks. Plain kinds have no handle from Handle and so answer false.
bool CefV8ValueImpl::HandleIs(bool (v8::Value::*predicate)() const) {
  v8::Isolate* isolate = V8Isolate();
  if (!isolate) return false;
  v8::HandleScope scope(isolate);
  v8::Local<v8::Value> value = Handle(isolate);
  return !value.IsEmpty() && ((*value)->*predicate)();
}

// The guards run before any V8 call, and |op| may then assume a live object and an entered
// context. Symbols are also held by handle but are not objects, so they get |fallback|. What |op|
// returns must not be a local handle, as the HandleScope closes on return.
template <typename R, typename Op>
R CefV8ValueImpl::WithObject(R fallback, Op op) {
  v8::Isolate* isolate = V8Isolate();
  if (!isolate || kind_ != Kind::kHandle || !IsValid()) return fallback;
  v8::HandleScope scope(isolate);
  v8::Local<v8::Value> value = Handle(isolate);
  if (!value->IsObject()) return fallback;
  v8::Local<v8::Context> context = ContextOf(*state_);
  v8::Context::Scope context_scope(context);
  return op(isolate, context, value.As<v8::Object>());
}

// Must be called while |try_catch| is still in scope, and after each operation: success clears the
// exception left by an earlier one, so HasException speaks of the latest operation that reported
// here.
bool CefV8ValueImpl::HasCaught(v8::Local<v8::Context> context, v8::TryCatch& try_catch) {
  if (!try_catch.HasCaught()) {
    last_exception_ = nullptr;
    return false;
  }
  // Recorded before the rethrow, so GetException can return it in both modes.
  last_exception_ = CreateV8Exception(context, try_catch.Message());
  // The exception reaches the enclosing JavaScript or TryCatch once |try_catch| is destroyed, so
  // callers return straight after a true result.
  if (rethrow_) try_catch.ReThrow();
  return true;
}

// ---- Type predicates and getters.

bool CefV8ValueImpl::IsValid() { return kind_ != Kind::kHandle || (state_ && state_->valid); }

bool CefV8ValueImpl::IsUndefined() { return kind_ == Kind::kUndefined; }
bool CefV8ValueImpl::IsNull() { return kind_ == Kind::kNull; }
bool CefV8ValueImpl::IsBool() { return kind_ == Kind::kBool; }
// The number predicates overlap: 7 is int, uint and double; -1 is int and double; 3000000000 is
// uint and double; 1.5 is double only.
bool CefV8ValueImpl::IsInt() { return kind_ == Kind::kNumber && FitsInt32(number_); }
bool CefV8ValueImpl::IsUInt() { return kind_ == Kind::kNumber && FitsUInt32(number_); }
bool CefV8ValueImpl::IsDouble() { return kind_ == Kind::kNumber; }
bool CefV8ValueImpl::IsString() { return kind_ == Kind::kString; }

bool CefV8ValueImpl::IsDate() { return HandleIs(&v8::Value::IsDate); }
bool CefV8ValueImpl::IsObject() { return HandleIs(&v8::Value::IsObject); }
bool CefV8ValueImpl::IsArray() { return HandleIs(&v8::Value::IsArray); }
bool CefV8ValueImpl::IsFunction() { return HandleIs(&v8::Value::IsFunction); }

// Kinds must match first, so the number 1 and the string "1" differ. An invalid value is not the
// same as anything, itself included.
bool CefV8ValueImpl::IsSame(CefRefPtr<CefV8Value> that) {
  CefV8ValueImpl* other = ImplOf(that);
  if (!other || !IsValid() || !other->IsValid() || kind_ != other->kind_) return false;
  switch (kind_) {
    case Kind::kUndefined:
    case Kind::kNull:
      return true;
    case Kind::kBool:
      return bool_ == other->bool_;
    case Kind::kNumber:
      // Plain double comparison: NaN is not the same as NaN, while 0 and -0 are the same.
      return number_ == other->number_;
    case Kind::kString:
      return SameText(other);
    case Kind::kHandle:
      // Compares the objects referred to, not the wrappers, so two values wrapped separately from
      // one object are the same. Two distinct objects with equal contents are not.
      return handle_ == other->handle_;
  }
  return false;
}

// Two strings made here need no isolate. If either one lives in V8, the other is converted and V8
// does the comparing.
bool CefV8ValueImpl::SameText(CefV8ValueImpl* other) {
  if (handle_.IsEmpty() && other->handle_.IsEmpty()) return string_ == other->string_;
  // Compared in V8, so that neither string is copied out.
  v8::Isolate* isolate = V8Isolate();
  if (!isolate) return false;
  v8::HandleScope scope(isolate);
  v8::Local<v8::Value> mine = ToV8(isolate, this);
  v8::Local<v8::Value> theirs = ToV8(isolate, other);
  // A conversion may fail and leave an empty handle, which must not be dereferenced; such strings
  // count as different.
  return !mine.IsEmpty() && !theirs.IsEmpty() &&
         mine.As<v8::String>()->StringEquals(theirs.As<v8::String>());
}

bool CefV8ValueImpl::GetBoolValue() { return kind_ == Kind::kBool && bool_; }

int32 CefV8ValueImpl::GetIntValue() {
  // As CEF: an unsigned value reads through the same bits.
  if (IsInt()) return static_cast<int32>(number_);
  // For example, 4294967295 does not fit an int32 and comes back as -1. A fraction such as 1.5
  // fits neither type and gives 0.
  if (IsUInt()) return static_cast<int32>(static_cast<uint32>(number_));
  return 0;
}

uint32 CefV8ValueImpl::GetUIntValue() {
  if (IsUInt()) return static_cast<uint32>(number_);
  // The reverse case: -1 is read as 4294967295. Going through int32 first avoids casting a
  // negative double straight to unsigned, which is undefined.
  if (IsInt()) return static_cast<uint32>(static_cast<int32>(number_));
  return 0;
}

double CefV8ValueImpl::GetDoubleValue() { return kind_ == Kind::kNumber ? number_ : 0.0; }

CefTime CefV8ValueImpl::GetDateValue() {
  v8::Isolate* isolate = V8Isolate();
  if (!isolate) return CefTime();
  v8::HandleScope scope(isolate);
  v8::Local<v8::Value> value = Handle(isolate);
  if (value.IsEmpty() || !value->IsDate()) return CefTime();
  // V8 dates count milliseconds and CefTime takes seconds, so 1500 becomes 1.5. CreateDate applies
  // the opposite factor.
  return CefTime(value.As<v8::Date>()->ValueOf() / 1000.0);
}

CefString CefV8ValueImpl::GetStringValue() {
  if (kind_ != Kind::kString) return CefString();
  if (handle_.IsEmpty()) return string_;
  v8::Isolate* isolate = V8Isolate();
  if (!isolate) return CefString();
  v8::HandleScope scope(isolate);
  return V8ToCefString(isolate, V8Text(isolate));
}

size_t CefV8ValueImpl::GetStringLength() {
  if (kind_ != Kind::kString) return 0;
  if (handle_.IsEmpty()) return string_.length();
  v8::Isolate* isolate = V8Isolate();
  if (!isolate) return 0;
  v8::HandleScope scope(isolate);
  return static_cast<size_t>(V8Text(isolate)->Length());
}

// ---- Exception state.

bool CefV8ValueImpl::IsUserCreated() { return user_created_; }
bool CefV8ValueImpl::HasException() { return last_exception_ != nullptr; }
CefRefPtr<CefV8Exception> CefV8ValueImpl::GetException() { return last_exception_; }
bool CefV8ValueImpl::ClearException() {
  last_exception_ = nullptr;
  return true;
}
bool CefV8ValueImpl::WillRethrowExceptions() { return rethrow_; }
// Affects later operations only; an exception already recorded is neither thrown again nor
// dropped.
bool CefV8ValueImpl::SetRethrowExceptions(bool rethrow) {
  rethrow_ = rethrow;
  return true;
}

// ---- Object properties.

template <typename Key>
bool CefV8ValueImpl::HasProperty(const Key& key) {
  return WithObject(false, [&](v8::Isolate* isolate, v8::Local<v8::Context> context,
                               v8::Local<v8::Object> object) {
    v8::TryCatch try_catch(isolate);
    v8::Maybe<bool> has = object->Has(context, V8Key(isolate, key));
    return !HasCaught(context, try_catch) && has.FromMaybe(false);
  });
}

template <typename Key>
bool CefV8ValueImpl::DeleteProperty(const Key& key) {
  return WithObject(false, [&](v8::Isolate* isolate, v8::Local<v8::Context> context,
                               v8::Local<v8::Object> object) {
    v8::TryCatch try_catch(isolate);
    // Deleting a property that does not exist succeeds, as in JavaScript; one that is not
    // configurable gives false.
    v8::Maybe<bool> deleted = object->Delete(context, V8Key(isolate, key));
    return !HasCaught(context, try_catch) && deleted.FromMaybe(false);
  });
}

template <typename Key>
CefRefPtr<CefV8Value> CefV8ValueImpl::GetProperty(const Key& key) {
  return WithObject(CefRefPtr<CefV8Value>(),
                    [&](v8::Isolate* isolate, v8::Local<v8::Context> context,
                        v8::Local<v8::Object> object) -> CefRefPtr<CefV8Value> {
                      v8::TryCatch try_catch(isolate);
                      v8::MaybeLocal<v8::Value> value = object->Get(context, V8Key(isolate, key));
                      // A getter that throws gives a null reference, whereas a missing property
                      // gives a value whose IsUndefined is true.
                      if (HasCaught(context, try_catch) || value.IsEmpty()) return nullptr;
                      return Wrap(isolate, value.ToLocalChecked(), state_);
                    });
}

bool CefV8ValueImpl::HasValue(const CefString& key) { return HasProperty(key); }

// The sign is tested before the cast in V8Key, which would otherwise look up a very large index
// instead of failing.
bool CefV8ValueImpl::HasValue(int index) { return index >= 0 && HasProperty(index); }

bool CefV8ValueImpl::DeleteValue(const CefString& key) { return DeleteProperty(key); }

bool CefV8ValueImpl::DeleteValue(int index) { return index >= 0 && DeleteProperty(index); }

CefRefPtr<CefV8Value> CefV8ValueImpl::GetValue(const CefString& key) { return GetProperty(key); }

CefRefPtr<CefV8Value> CefV8ValueImpl::GetValue(int index) {
  if (index < 0) return nullptr;
  return GetProperty(index);
}

bool CefV8ValueImpl::SetValue(const CefString& key, CefRefPtr<CefV8Value> value,
                              PropertyAttribute attribute) {
  return WithObject(false, [&](v8::Isolate* isolate, v8::Local<v8::Context> context,
                               v8::Local<v8::Object> object) {
    v8::Local<v8::Value> v8_value = ToV8(isolate, value);
    // A null reference is refused rather than stored as undefined; to store undefined, pass the
    // value from CreateUndefined.
    if (v8_value.IsEmpty()) return false;
    v8::TryCatch try_catch(isolate);
    v8::Local<v8::String> name = ToV8String(isolate, key);
    // Without attributes this is an assignment, so setters and accessor
    // properties see it; with attributes the property is (re)defined.
    v8::Maybe<bool> set =
        attribute == V8_PROPERTY_ATTRIBUTE_NONE
            ? object->Set(context, name, v8_value)
            : object->DefineOwnProperty(context, name, v8_value,
                                        static_cast<v8::PropertyAttribute>(attribute));
    // HasCaught comes first so that the exception state is updated even when |set| holds no
    // result.
    return !HasCaught(context, try_catch) && set.FromMaybe(false);
  });
}

bool CefV8ValueImpl::SetValue(int index, CefRefPtr<CefV8Value> value) {
  if (index < 0) return false;
  return WithObject(false, [&](v8::Isolate* isolate, v8::Local<v8::Context> context,
                               v8::Local<v8::Object> object) {
    v8::Local<v8::Value> v8_value = ToV8(isolate, value);
    if (v8_value.IsEmpty()) return false;
    v8::TryCatch try_catch(isolate);
    v8::Maybe<bool> set = object->Set(context, static_cast<uint32_t>(index), v8_value);
    return !HasCaught(context, try_catch) && set.FromMaybe(false);
  });
}

// Defines a property whose reads and writes go to the CefV8Accessor given to CreateObject. The
// accessor's data is found again through the private key that CreateObject set, and is passed on
// to both callbacks.
bool CefV8ValueImpl::SetValue(const CefString& key, AccessControl settings,
                              PropertyAttribute attribute) {
  return WithObject(false, [&](v8::Isolate* isolate, v8::Local<v8::Context> context,
                               v8::Local<v8::Object> object) {
    v8::Local<v8::Value> data;
    // Reading a private key that was never set yields undefined and not an error, so the External
    // test is what detects an object without an accessor.
    if (!object->GetPrivate(context, AccessorKey(isolate)).ToLocal(&data) || !data->IsExternal())
      return false;  // made without an accessor
    v8::TryCatch try_catch(isolate);
    v8::Maybe<bool> set = object->SetAccessor(
        context, ToV8String(isolate, key), AccessorGetterCallback, AccessorSetterCallback, data,
        static_cast<v8::AccessControl>(settings), static_cast<v8::PropertyAttribute>(attribute));
    return !HasCaught(context, try_catch) && set.FromMaybe(false);
  });
}

// Adds to |keys| without clearing it, so a caller that reuses a vector keeps the old entries.
// Unlike HasValue, it leaves out inherited names.
bool CefV8ValueImpl::GetKeys(std::vector<CefString>& keys) {
  return WithObject(false, [&](v8::Isolate* isolate, v8::Local<v8::Context> context,
                               v8::Local<v8::Object> object) {
    v8::TryCatch try_catch(isolate);
    v8::Local<v8::Array> names;
    if (!object->GetOwnPropertyNames(context).ToLocal(&names)) {
      // Called for its effect of recording the exception; the answer is false in either case.
      HasCaught(context, try_catch);
      return false;
    }
    for (uint32_t i = 0; i < names->Length(); ++i) {
      v8::Local<v8::Value> name;
      if (names->Get(context, i).ToLocal(&name)) keys.push_back(V8ToCefString(isolate, name));
    }
    // An exception while reading the names gives false, but names already added stay in |keys|.
    return !HasCaught(context, try_catch);
  });
}

int CefV8ValueImpl::GetArrayLength() {
  return WithObject(0, [](v8::Isolate*, v8::Local<v8::Context>, v8::Local<v8::Object> object) {
    if (!object->IsArray()) return 0;
    const uint32_t length = object.As<v8::Array>()->Length();
    // JavaScript allows lengths up to 4294967295, more than an int holds. A length of 3000000000
    // therefore gives -1, while 0 stands for an empty array or a value that is not an array.
    if (length > static_cast<uint32_t>(std::numeric_limits<int>::max())) return -1;
    return static_cast<int>(length);
  });
}

// ---- Functions.

CefString CefV8ValueImpl::GetFunctionName() {
  return WithObject(CefString(),
                    [](v8::Isolate* isolate, v8::Local<v8::Context>, v8::Local<v8::Object> object) {
                      if (!object->IsFunction()) return CefString();
                      return V8ToCefString(isolate, object.As<v8::Function>()->GetName());
                    });
}

// Finds the handler through the private key set by CreateFunction; a function written in script
// has no such key and gives null.
CefRefPtr<CefV8Handler> CefV8ValueImpl::GetFunctionHandler() {
  return WithObject(CefRefPtr<CefV8Handler>(),
                    [](v8::Isolate* isolate, v8::Local<v8::Context> context,
                       v8::Local<v8::Object> object) -> CefRefPtr<CefV8Handler> {
                      v8::Local<v8::Value> data;
                      if (!object->IsFunction() ||
                          !object->GetPrivate(context, HandlerKey(isolate)).ToLocal(&data) ||
                          !data->IsExternal())
                        return nullptr;
                      // The HandlerData is kept for as long as the function lives, and this
                      // value's handle keeps the function alive, so the pointer holds here.
                      return static_cast<HandlerData*>(data.As<v8::External>()->Value())->handler;
                    });
}

CefRefPtr<CefV8Value> CefV8ValueImpl::ExecuteFunction(CefRefPtr<CefV8Value> object,
                                                      const CefV8ValueList& arguments) {
  return ExecuteFunctionWithContext(nullptr, object, arguments);
}

CefRefPtr<CefV8Value> CefV8ValueImpl::ExecuteFunctionWithContext(CefRefPtr<CefV8Context> context,
                                                                 CefRefPtr<CefV8Value> object,
                                                                 const CefV8ValueList& arguments) {
  v8::Isolate* isolate = V8Isolate();
  // IsFunction is false for a released context too, so below this point state_ is valid and Handle
  // is not empty.
  if (!isolate || !IsFunction()) return nullptr;
  v8::HandleScope scope(isolate);

  // The context to call in: the one given, else the current one, else the
  // function's own.
  ContextStatePtr call_state;
  if (context) {
    call_state = CefV8ContextImpl::StateOf(context);
    // A context that was given but is no longer valid fails the call; it does not fall back to
    // another one.
    if (!call_state || !call_state->valid) return nullptr;
  } else {
    call_state = CurrentState();
  }
  // Reached with no usable state when nothing is entered, or when the current context is not one
  // this layer knows.
  if (!call_state || !call_state->valid) call_state = state_;
  v8::Local<v8::Context> call_context = ContextOf(*call_state);
  v8::Context::Scope context_scope(call_context);

  std::vector<v8::Local<v8::Value>> argv;
  argv.reserve(arguments.size());
  for (const CefRefPtr<CefV8Value>& argument : arguments) {
    v8::Local<v8::Value> v8_argument = ToV8(isolate, argument);
    // Gives up before the function runs, so a bad argument has no side effects. No exception is
    // recorded for it.
    if (v8_argument.IsEmpty()) return nullptr;  // null or invalid argument
    argv.push_back(v8_argument);
  }
  v8::Local<v8::Value> receiver = ToV8(isolate, object);
  // A null |object|, or a plain value such as a number, makes the global object of the calling
  // context the receiver.
  if (receiver.IsEmpty() || !receiver->IsObject()) receiver = call_context->Global();

  v8::TryCatch try_catch(isolate);
  v8::MaybeLocal<v8::Value> result = Handle(isolate).As<v8::Function>()->Call(
      call_context, receiver, static_cast<int>(argv.size()), argv.data());
  if (HasCaught(call_context, try_catch) || result.IsEmpty()) return nullptr;
  // The result is tied to the context of the call, which may differ from the function's own, and
  // becomes invalid when that one is released.
  return Wrap(isolate, result.ToLocalChecked(), call_state);
}

}  // namespace cef_internal

using cef_internal::CefV8ValueImpl;

CefRefPtr<CefV8Value> CefV8Value::CreateUndefined() {
  return new CefV8ValueImpl(CefV8ValueImpl::Kind::kUndefined);
}
CefRefPtr<CefV8Value> CefV8Value::CreateNull() {
  return new CefV8ValueImpl(CefV8ValueImpl::Kind::kNull);
}
CefRefPtr<CefV8Value> CefV8Value::CreateBool(bool value) { return new CefV8ValueImpl(value); }
// Stored as a double, which holds every int32 and uint32 exactly, so nothing records which
// function made the number: CreateInt(5) also answers true to IsUInt.
CefRefPtr<CefV8Value> CefV8Value::CreateInt(int32 value) {
  return new CefV8ValueImpl(static_cast<double>(value));
}
CefRefPtr<CefV8Value> CefV8Value::CreateUInt(uint32 value) {
  return new CefV8ValueImpl(static_cast<double>(value));
}
CefRefPtr<CefV8Value> CefV8Value::CreateDouble(double value) { return new CefV8ValueImpl(value); }
CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString& value) {
  return new CefV8ValueImpl(value);
}

CefRefPtr<CefV8Value> CefV8Value::CreateDate(const CefTime& date) {
  return cef_internal::CreateInCurrentContext([&](v8::Isolate*, v8::Local<v8::Context> context) {
    // Seconds become milliseconds: 1.5 is passed as 1500. If V8 cannot make the date, the empty
    // handle leads to a null result.
    return v8::Date::New(context, date.GetDoubleT() * 1000.0).FromMaybe(v8::Local<v8::Value>());
  });
}

CefRefPtr<CefV8Value> CefV8Value::CreateObject(CefRefPtr<CefV8Accessor> accessor) {
  return cef_internal::CreateInCurrentContext(
      [&](v8::Isolate* isolate, v8::Local<v8::Context> context) -> v8::Local<v8::Value> {
        v8::Local<v8::Object> object = v8::Object::New(isolate);
        if (accessor) {
          auto data = std::make_unique<cef_internal::AccessorData>();
          data->accessor = accessor;
          // Ownership passes to the object's lifetime here, so the accessor is not released while
          // the object can still call it. |raw| is what the property callbacks and SetValue later
          // reach.
          auto* raw = cef_internal::KeepWhileAlive(isolate, object, std::move(data));
          object
              ->SetPrivate(context, cef_internal::AccessorKey(isolate),
                           v8::External::New(isolate, raw))
              .Check();
        }
        return object;
      });
}

CefRefPtr<CefV8Value> CefV8Value::CreateArray(int length) {
  return cef_internal::CreateInCurrentContext([&](v8::Isolate* isolate, v8::Local<v8::Context>) {
    // A negative length gives an empty array.
    return v8::Array::New(isolate, length < 0 ? 0 : length);
  });
}

CefRefPtr<CefV8Value> CefV8Value::CreateFunction(const CefString& name,
                                                 CefRefPtr<CefV8Handler> handler) {
  if (!handler) return nullptr;
  return cef_internal::CreateInCurrentContext(
      [&](v8::Isolate* isolate, v8::Local<v8::Context> context) -> v8::Local<v8::Value> {
        auto data = std::make_unique<cef_internal::HandlerData>();
        data->handler = handler;
        data->name = name;
        // The External is made before the function, which then owns it.
        v8::Local<v8::External> external = v8::External::New(isolate, data.get());
        v8::Local<v8::Function> function;
        if (!v8::Function::New(context, cef_internal::HandlerFunctionCallback, external)
                 .ToLocal(&function))
          return v8::Local<v8::Value>();
        function->SetName(cef_internal::ToV8String(isolate, name));
        // The same External serves twice: as the callback's data when script calls the function,
        // and under the private key for GetFunctionHandler.
        function->SetPrivate(context, cef_internal::HandlerKey(isolate), external).Check();
        // Done last, once the function exists to tie the data to; from here on the data lives as
        // long as the function.
        cef_internal::KeepWhileAlive(isolate, function.As<v8::Object>(), std::move(data));
        return function;
      });
}
