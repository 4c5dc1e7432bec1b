// CEF's V8 interface on the real V8 engine.
//
// Everything here is used on the renderer main thread, the thread that
// called cef_internal::V8Initialize. Values and contexts hold persistent
// handles: a value stays usable after the call that made it returns, for
// as long as its context lives. Once a context is released, the context
// and every value made in it report IsValid() false and their operations
// fail softly (false, 0, empty, null), never crash.
//
// Creating an object, array, function or date needs an entered context
// (CefV8Context::Enter, or the one a native call runs in) and gives null
// without one. Undefined, null, booleans, numbers and strings are plain
// data: they need no context and stay valid when contexts go, as in CEF.
// Methods of an object run in the object's own context.
#ifndef CEF_INCLUDE_CEF_V8_H_
#define CEF_INCLUDE_CEF_V8_H_

#include <vector>

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"

class CefV8Exception;
class CefV8Handler;
class CefV8StackFrame;
class CefV8Value;

// Registers a JavaScript extension. |javascript_code| runs in every V8
// context created afterwards, before any page script. Inside it,
//   native function NAME();
// declared in a function's body (or at the top level) binds NAME, within
// that scope only, to a function whose calls reach |handler|->Execute with
// NAME as the name (with a null |handler| such calls return undefined). The
// registration keeps |handler| alive for the life of the process. Returns
// false for a name already registered and for an empty name or code.
// An extension whose code fails to run (a syntax error, an exception) is
// logged and left out of contexts; the others are still installed.
bool CefRegisterExtension(const CefString& extension_name, const CefString& javascript_code,
                          CefRefPtr<CefV8Handler> handler);

// A V8 context: the global object and everything made in it.
class CefV8Context : public virtual CefBase {
 public:
  // The context in which the code now running runs: inside a native call,
  // the calling function's context. Null when none.
  static CefRefPtr<CefV8Context> GetCurrentContext();
  // The context most recently entered (by Enter or by running a script in
  // it). Null when none.
  static CefRefPtr<CefV8Context> GetEnteredContext();
  // True when some context is entered.
  static bool InContext();

  virtual bool IsValid() = 0;
  // The browser and frame the context belongs to; null for a context made
  // without them.
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  virtual CefRefPtr<CefFrame> GetFrame() = 0;
  // The global (window) object.
  virtual CefRefPtr<CefV8Value> GetGlobal() = 0;

  // Enter makes this the current context; each Enter must be paired with an
  // Exit, in reverse order. Both return false for an invalid context, and
  // Exit also for a context that this object has not entered.
  virtual bool Enter() = 0;
  virtual bool Exit() = 0;
  virtual bool IsSame(CefRefPtr<CefV8Context> that) = 0;

  // Runs |code| in this context. On success returns true with |retval| set
  // to the completion value; when the code throws, returns false with
  // |exception| set; an invalid context returns false with both null.
  virtual bool Eval(const CefString& code, CefRefPtr<CefV8Value>& retval,
                    CefRefPtr<CefV8Exception>& exception) = 0;
};

typedef std::vector<CefRefPtr<CefV8Value>> CefV8ValueList;

// Native side of a function made with CefV8Value::CreateFunction or declared
// with `native function` in an extension.
class CefV8Handler : public virtual CefBase {
 public:
  // Called for a script call of the function |name| with the receiver
  // |object| (the global object for a plain call) and |arguments|.
  // Return true when handled: then a non-empty |exception| makes the script
  // call throw an Error with that message, otherwise the call returns
  // |retval| (undefined when left null). Return false when not handled:
  // the call returns undefined and throws nothing.
  virtual bool Execute(const CefString& name, CefRefPtr<CefV8Value> object,
                       const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
                       CefString& exception) = 0;
};

// Native side of the accessor properties of an object made with an accessor.
class CefV8Accessor : public virtual CefBase {
 public:
  // Read of the property |name| on |object|. Return true when handled, with
  // |retval| the value (undefined when left null) or a non-empty
  // |exception| to throw an Error. Return false to read undefined.
  virtual bool Get(const CefString& name, const CefRefPtr<CefV8Value> object,
                   CefRefPtr<CefV8Value>& retval, CefString& exception) = 0;
  // Write of |value| to the property |name|. Return true when handled; a
  // non-empty |exception| throws an Error.
  virtual bool Set(const CefString& name, const CefRefPtr<CefV8Value> object,
                   const CefRefPtr<CefV8Value> value, CefString& exception) = 0;
};

// A snapshot of a JavaScript exception.
class CefV8Exception : public virtual CefBase {
 public:
  // As the engine formats it, e.g. "Uncaught Error: boom".
  virtual CefString GetMessage() = 0;
  // The text of the source line where it was thrown.
  virtual CefString GetSourceLine() = 0;
  virtual CefString GetScriptResourceName() = 0;
  // 1-based; 0 when unknown.
  virtual int GetLineNumber() = 0;
  // Positions within the script, and columns within the line; 0-based.
  virtual int GetStartPosition() = 0;
  virtual int GetEndPosition() = 0;
  virtual int GetStartColumn() = 0;
  virtual int GetEndColumn() = 0;
};

// A JavaScript value.
class CefV8Value : public virtual CefBase {
 public:
  typedef cef_v8_accesscontrol_t AccessControl;
  typedef cef_v8_propertyattribute_t PropertyAttribute;

  // Creation. CreateDate, CreateObject, CreateArray and CreateFunction
  // need an entered context and return null without one.
  static CefRefPtr<CefV8Value> CreateUndefined();
  static CefRefPtr<CefV8Value> CreateNull();
  static CefRefPtr<CefV8Value> CreateBool(bool value);
  static CefRefPtr<CefV8Value> CreateInt(int32 value);
  static CefRefPtr<CefV8Value> CreateUInt(uint32 value);
  static CefRefPtr<CefV8Value> CreateDouble(double value);
  static CefRefPtr<CefV8Value> CreateDate(const CefTime& date);
  static CefRefPtr<CefV8Value> CreateString(const CefString& value);
  // |accessor| (may be null) serves the properties set with
  // SetValue(key, AccessControl, PropertyAttribute).
  static CefRefPtr<CefV8Value> CreateObject(CefRefPtr<CefV8Accessor> accessor);
  // A negative |length| gives an empty array.
  static CefRefPtr<CefV8Value> CreateArray(int length);
  // A function whose calls reach |handler| with |name|. Null for a null
  // handler.
  static CefRefPtr<CefV8Value> CreateFunction(const CefString& name,
                                              CefRefPtr<CefV8Handler> handler);

  // False once the value's context is released.
  virtual bool IsValid() = 0;
  virtual bool IsUndefined() = 0;
  virtual bool IsNull() = 0;
  virtual bool IsBool() = 0;
  // A number whose value is exactly representable as int32 / uint32.
  virtual bool IsInt() = 0;
  virtual bool IsUInt() = 0;
  // Any number.
  virtual bool IsDouble() = 0;
  virtual bool IsDate() = 0;
  virtual bool IsString() = 0;
  // Any object, arrays, functions and dates included.
  virtual bool IsObject() = 0;
  virtual bool IsArray() = 0;
  virtual bool IsFunction() = 0;
  // True when both are the same value (strict identity for objects).
  virtual bool IsSame(CefRefPtr<CefV8Value> that) = 0;

  // Value getters; 0, false, a zeroed CefTime or "" for the wrong type.
  virtual bool GetBoolValue() = 0;
  virtual int32 GetIntValue() = 0;
  virtual uint32 GetUIntValue() = 0;
  virtual double GetDoubleValue() = 0;
  virtual CefTime GetDateValue() = 0;
  virtual CefString GetStringValue() = 0;
  // The length of a string in UTF-16 code units, known without copying it
  // (our layer's addition: CEF has no such getter); 0 for other values.
  virtual size_t GetStringLength() = 0;

  // Exception state of the object methods below: the last exception one of
  // them caught. With rethrow set, such an exception is not caught here but
  // left to propagate to the calling script (when there is one).
  virtual bool IsUserCreated() = 0;
  virtual bool HasException() = 0;
  virtual CefRefPtr<CefV8Exception> GetException() = 0;
  virtual bool ClearException() = 0;
  virtual bool WillRethrowExceptions() = 0;
  virtual bool SetRethrowExceptions(bool rethrow) = 0;

  // Object methods; they fail (false / null) for values that are not
  // objects and when the script they run throws.
  virtual bool HasValue(const CefString& key) = 0;
  virtual bool HasValue(int index) = 0;
  virtual bool DeleteValue(const CefString& key) = 0;
  virtual bool DeleteValue(int index) = 0;
  virtual CefRefPtr<CefV8Value> GetValue(const CefString& key) = 0;
  virtual CefRefPtr<CefV8Value> GetValue(int index) = 0;
  virtual bool SetValue(const CefString& key, CefRefPtr<CefV8Value> value,
                        PropertyAttribute attribute) = 0;
  virtual bool SetValue(int index, CefRefPtr<CefV8Value> value) = 0;
  // Defines |key| as an accessor property served by the object's accessor.
  // Fails for an object made without one.
  virtual bool SetValue(const CefString& key, AccessControl settings,
                        PropertyAttribute attribute) = 0;
  // The object's own enumerable property names.
  virtual bool GetKeys(std::vector<CefString>& keys) = 0;

  // Arrays: the length; 0 for other values; -1 for an array longer than an
  // int can count (V8 allows lengths up to 2^32-1).
  virtual int GetArrayLength() = 0;

  // Functions.
  virtual CefString GetFunctionName() = 0;
  // The handler of a function made with CreateFunction; null otherwise.
  virtual CefRefPtr<CefV8Handler> GetFunctionHandler() = 0;
  // Calls the function with |object| as receiver (the global object when
  // null) in the current context, or the function's own when none is
  // entered. Returns the result, or null when the call threw (see the
  // exception state) or could not be made (an argument null or invalid).
  virtual CefRefPtr<CefV8Value> ExecuteFunction(CefRefPtr<CefV8Value> object,
                                                const CefV8ValueList& arguments) = 0;
  // The same, entering |context| for the call.
  virtual CefRefPtr<CefV8Value> ExecuteFunctionWithContext(CefRefPtr<CefV8Context> context,
                                                           CefRefPtr<CefV8Value> object,
                                                           const CefV8ValueList& arguments) = 0;
};

// The JavaScript stack at one moment.
class CefV8StackTrace : public virtual CefBase {
 public:
  // The stack of the running script, at most |frame_limit| frames. Null
  // when no context is entered.
  static CefRefPtr<CefV8StackTrace> GetCurrent(int frame_limit);

  virtual bool IsValid() = 0;
  virtual int GetFrameCount() = 0;
  // Null for an index out of range.
  virtual CefRefPtr<CefV8StackFrame> GetFrame(int index) = 0;
};

// One frame of a CefV8StackTrace.
class CefV8StackFrame : public virtual CefBase {
 public:
  virtual bool IsValid() = 0;
  virtual CefString GetScriptName() = 0;
  virtual CefString GetScriptNameOrSourceURL() = 0;
  virtual CefString GetFunctionName() = 0;
  // 1-based.
  virtual int GetLineNumber() = 0;
  virtual int GetColumn() = 0;
  virtual bool IsEval() = 0;
  virtual bool IsConstructor() = 0;
};

#endif  // CEF_INCLUDE_CEF_V8_H_
