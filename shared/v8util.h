// Conversion of V8 values that page script hands to native functions into
// the entries of a CEF list, so that they can travel in a process message.
// Call on the renderer main thread while the values' context is usable.
#ifndef SHARED_V8UTIL_H_
#define SHARED_V8UTIL_H_

#include <cstddef>
#include <vector>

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

// The most bytes of string one conversion copies (as stored, two bytes a
// UTF-16 unit), across all its values: one string shared by many elements
// is copied, and counted, once for each.
const size_t kMaxConvertedBytes = 64 * 1024 * 1024;

// One conversion: the bounds above hold across every value converted
// through it, so that a native call converts all its arguments through one.
// Past the element bound the array is refused; past the byte bound the whole
// top-level value being converted is refused (stored as nothing), and so is
// every later value that holds a string. The first refusal for either bound
// is logged at ERROR ("Array too large to convert: length N, bound ..." or
// "Strings too large to convert: N bytes and more, bound ...").
//
// A conversion made on a thread while another one lives there shares the
// other's budget: converting runs page getters, and a getter can make a
// native call of its own while the outer call holds what it copied. So the
// bounds hold for a call and every call it sets off, however deep; the
// value that each of them is converting when the byte bound is passed is
// refused. Make one for as long as the call holds converted values, and
// destroy them in the reverse order of their making (on the stack).
class Conversion {
 public:
  Conversion();
  ~Conversion();
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;

  // Stores |value| converted at |index| of |list|, which the caller has
  // already sized. Strings, booleans, integers (CEF's IsInt) and other
  // numbers (as doubles) are stored as such; an array becomes a nested list,
  // its refused elements left null. Null, undefined and invalid values store
  // nothing and count as converted. Returns false, storing nothing, for any
  // other value (plain objects, functions, dates), for an array nested deeper
  // than kMaxArrayDepth, lying inside itself, or too long for what is left of
  // kMaxConvertedElements, and for a value past kMaxConvertedBytes.
  bool SetListValue(CefRefPtr<CefListValue> list, int index, CefRefPtr<CefV8Value> value);

  // Converts each element of the array |source| into the entry of |target|
  // with the same index (|target| is sized to the array's length unless the
  // array is empty). Returns true only when |source| is an array and every
  // element converted; when |source| is no array, or longer than
  // kMaxConvertedElements allows, |target| is untouched.
  bool SetList(CefRefPtr<CefV8Value> source, CefRefPtr<CefListValue> target);

  // The page's |arguments| of one native call as native code may read them:
  // each string's bytes are taken from the byte bound, its length read
  // without copying it, and a string past the bound is refused (as above)
  // and null in the result, marked in |*refused| (sized like |arguments|).
  // Native code copies an admitted string as it is, once, without
  // converting it again; other values are converted when copied.
  CefV8ValueList AdmitArguments(const CefV8ValueList& arguments, std::vector<bool>* refused);

  // Takes from the byte bound |bytes| that native code is about to copy
  // anew of values already admitted (an escaped copy of a string, say);
  // false, refused and logged as a string past the bound is, when they do
  // not fit. The caller then makes no such copy.
  bool TakeBytes(size_t bytes);

 private:
  // What is left to copy, shared by nested conversions.
  struct Budget {
    int elements_left;
    size_t bytes_left;
    // Strings refused since the byte bound was passed; an array in which one
    // is refused stops there, since its top-level value is refused anyway.
    int strings_refused;
    bool told_too_large;
  };

  int AdmittedLength(CefRefPtr<CefV8Value> array);
  bool AdmitString(CefRefPtr<CefV8Value> text);
  bool ConvertElements(CefRefPtr<CefV8Value> source, int length, CefRefPtr<CefListValue> target);
  bool Convert(CefRefPtr<CefListValue> list, int index, CefRefPtr<CefV8Value> value);

  // The budget of the outermost conversion living on this thread; null when
  // none does.
  static thread_local Budget* active_;

  // The arrays being converted, outermost first: an array met again inside
  // itself, or past the depth bound, is refused so that conversion ends.
  std::vector<CefRefPtr<CefV8Value>> path_;
  Budget own_;
  // own_, or the budget that was active when this conversion was made.
  Budget* const budget_;
};

// One value, or one array's elements, through a conversion of their own
// (sharing the budget of one that lives on the thread, as any does).
bool SetListValue(CefRefPtr<CefListValue> list, int index, CefRefPtr<CefV8Value> value);
bool SetList(CefRefPtr<CefV8Value> source, CefRefPtr<CefListValue> target);

}  // namespace v8util

#endif  // SHARED_V8UTIL_H_
