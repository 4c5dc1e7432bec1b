// The implementation of CefV8Value. Undefined, null, booleans, numbers and
// strings are usable without a context, as in CEF: all but strings are kept
// as plain data. A string made here is kept as text; one that came from V8
// keeps its V8 string and is copied only when read, so that its length can
// be known (and a string too long refused) without copying it. Every other
// value is a persistent handle tied to the context it came from.
#ifndef CEF_LIBCEF_RENDERER_V8_VALUE_IMPL_H_
#define CEF_LIBCEF_RENDERER_V8_VALUE_IMPL_H_

#include <v8.h>

#include "include/cef_v8.h"
#include "libcef/renderer/v8_state.h"

namespace cef_internal {

class CefV8ValueImpl : public CefV8Value {
 public:
  enum class Kind { kUndefined, kNull, kBool, kNumber, kString, kHandle };

  explicit CefV8ValueImpl(Kind kind) : kind_(kind) {}
  explicit CefV8ValueImpl(bool value) : kind_(Kind::kBool), bool_(value) {}
  explicit CefV8ValueImpl(double value) : kind_(Kind::kNumber), number_(value) {}
  explicit CefV8ValueImpl(const CefString& value) : kind_(Kind::kString), string_(value) {}
  // A value held by handle, made in the context of |state| (may be null:
  // the value is then invalid).
  CefV8ValueImpl(v8::Isolate* isolate, v8::Local<v8::Value> value, ContextStatePtr state);
  ~CefV8ValueImpl() override;

  // Wraps any V8 value seen in the context of |state|. Needs a HandleScope.
  static CefRefPtr<CefV8Value> Wrap(v8::Isolate* isolate, v8::Local<v8::Value> value,
                                    const ContextStatePtr& state);
  // The V8 value of |value|; empty for null or invalid. Needs a HandleScope.
  static v8::Local<v8::Value> ToV8(v8::Isolate* isolate, const CefRefPtr<CefV8Value>& value);

  // CefV8Value methods.
  bool IsValid() override;
  bool IsUndefined() override;
  bool IsNull() override;
  bool IsBool() override;
  bool IsInt() override;
  bool IsUInt() override;
  bool IsDouble() override;
  bool IsDate() override;
  bool IsString() override;
  bool IsObject() override;
  bool IsArray() override;
  bool IsFunction() override;
  bool IsSame(CefRefPtr<CefV8Value> that) override;
  bool GetBoolValue() override;
  int32 GetIntValue() override;
  uint32 GetUIntValue() override;
  double GetDoubleValue() override;
  CefTime GetDateValue() override;
  CefString GetStringValue() override;
  size_t GetStringLength() override;
  bool IsUserCreated() override;
  bool HasException() override;
  CefRefPtr<CefV8Exception> GetException() override;
  bool ClearException() override;
  bool WillRethrowExceptions() override;
  bool SetRethrowExceptions(bool rethrow) override;
  bool HasValue(const CefString& key) override;
  bool HasValue(int index) override;
  bool DeleteValue(const CefString& key) override;
  bool DeleteValue(int index) override;
  CefRefPtr<CefV8Value> GetValue(const CefString& key) override;
  CefRefPtr<CefV8Value> GetValue(int index) override;
  bool SetValue(const CefString& key, CefRefPtr<CefV8Value> value,
                PropertyAttribute attribute) override;
  bool SetValue(int index, CefRefPtr<CefV8Value> value) override;
  bool SetValue(const CefString& key, AccessControl settings, PropertyAttribute attribute) override;
  bool GetKeys(std::vector<CefString>& keys) override;
  int GetArrayLength() override;
  CefString GetFunctionName() override;
  CefRefPtr<CefV8Handler> GetFunctionHandler() override;
  CefRefPtr<CefV8Value> ExecuteFunction(CefRefPtr<CefV8Value> object,
                                        const CefV8ValueList& arguments) override;
  CefRefPtr<CefV8Value> ExecuteFunctionWithContext(CefRefPtr<CefV8Context> context,
                                                   CefRefPtr<CefV8Value> object,
                                                   const CefV8ValueList& arguments) override;

  void set_user_created() { user_created_ = true; }

 private:
  // A string that came from V8, held by |text| (which is not copied).
  CefV8ValueImpl(v8::Isolate* isolate, v8::Local<v8::String> text);
  // The handle; empty unless a valid handle value. Needs a HandleScope.
  v8::Local<v8::Value> Handle(v8::Isolate* isolate);
  // The V8 string of a string that came from V8; empty otherwise. Needs a
  // HandleScope.
  v8::Local<v8::String> V8Text(v8::Isolate* isolate);
  // Whether this string and the string |other| hold the same text.
  bool SameText(CefV8ValueImpl* other);
  // Runs |op(isolate, context, object)| with this object's context entered.
  // Returns |fallback| for a value that is not a valid object.
  template <typename R, typename Op>
  R WithObject(R fallback, Op op);
  // Whether the handle is a value for which |predicate| holds; false when
  // there is no valid handle.
  bool HandleIs(bool (v8::Value::*predicate)() const);
  // The property operations behind the CefV8Value methods of the same kind;
  // |key| is a name (CefString) or a non-negative index (int).
  template <typename Key>
  bool HasProperty(const Key& key);
  template <typename Key>
  bool DeleteProperty(const Key& key);
  template <typename Key>
  CefRefPtr<CefV8Value> GetProperty(const Key& key);
  // Records the outcome of an operation: true when it threw. Rethrows when
  // asked to, else keeps the exception for GetException.
  bool HasCaught(v8::Local<v8::Context> context, v8::TryCatch& try_catch);

  const Kind kind_;
  bool bool_ = false;
  double number_ = 0;
  // A string made here; a string from V8 is in |handle_|.
  CefString string_;
  v8::Global<v8::Value> handle_;
  ContextStatePtr state_;

  bool user_created_ = false;
  bool rethrow_ = false;
  CefRefPtr<CefV8Exception> last_exception_;

  IMPLEMENT_REFCOUNTING(CefV8ValueImpl);
};

}  // namespace cef_internal

#endif  // CEF_LIBCEF_RENDERER_V8_VALUE_IMPL_H_
