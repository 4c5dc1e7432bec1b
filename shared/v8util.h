// Conversion of V8 values that page script hands to native functions into
// the entries of a CEF list, so that they can travel in a process message.
// Call on the renderer main thread while the values' context is usable.
#ifndef SHARED_V8UTIL_H_
#define SHARED_V8UTIL_H_

#include "include/cef_v8.h"
#include "include/cef_values.h"

namespace v8util {

// Arrays nested deeper than this are not descended into.
const int kMaxArrayDepth = 32;

// The most array elements one conversion visits, across all nesting (a tree
// whose levels share one sub-array visits it once per path). An array whose
// elements would go past it is refused like an over-deep one, so that page
// script cannot make the renderer allocate or loop without end.
const int kMaxConvertedElements = 1000000;

// Stores |value| converted at |index| of |list|, which the caller has already
// sized. Strings, booleans, integers (CEF's IsInt) and other numbers (as
// doubles) are stored as such; an array becomes a nested list, its refused
// elements left null. Null, undefined and invalid values store nothing and
// count as converted. Returns false, storing nothing, for any other value
// (plain objects, functions, dates) and for an array nested deeper than
// kMaxArrayDepth, lying inside itself, or too long for what is left of
// kMaxConvertedElements; the first such refusal of a call, at the top or
// nested, is logged at ERROR ("Array too large to convert: length N, bound
// ...").
bool SetListValue(CefRefPtr<CefListValue> list, int index, CefRefPtr<CefV8Value> value);

// Converts each element of the array |source| into the entry of |target|
// with the same index (|target| is sized to the array's length unless the
// array is empty). Returns true only when |source| is an array and every
// element converted; when |source| is no array, or longer than
// kMaxConvertedElements allows, |target| is untouched.
bool SetList(CefRefPtr<CefV8Value> source, CefRefPtr<CefListValue> target);

}  // namespace v8util

#endif  // SHARED_V8UTIL_H_
