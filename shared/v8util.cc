#include "shared/v8util.h"

#include <vector>

namespace v8util {
namespace {

// The arrays being converted, outermost first: an array met again inside
// itself, or past the depth bound, is refused so that conversion ends.
typedef std::vector<CefRefPtr<CefV8Value>> ArrayPath;

bool SetListAt(CefRefPtr<CefV8Value> source, CefRefPtr<CefListValue> target,
               ArrayPath& path);

bool Descendable(CefRefPtr<CefV8Value> array, const ArrayPath& path) {
  if (path.size() >= static_cast<size_t>(kMaxArrayDepth)) return false;
  for (const CefRefPtr<CefV8Value>& outer : path) {
    if (outer->IsSame(array)) return false;
  }
  return true;
}

bool SetListValueAt(CefRefPtr<CefListValue> list, int index,
                    CefRefPtr<CefV8Value> value, ArrayPath& path) {
  // A null pointer is what an element read that failed (a throwing getter)
  // gives: nothing to store, like an invalid value.
  if (!value || !value->IsValid() || value->IsNull() || value->IsUndefined())
    return true;
  if (value->IsArray()) {
    if (!Descendable(value, path)) return false;
    CefRefPtr<CefListValue> nested = CefListValue::Create();
    path.push_back(value);
    SetListAt(value, nested, path);
    path.pop_back();
    list->SetList(index, nested);
    return true;
  }
  if (value->IsString()) {
    list->SetString(index, value->GetStringValue());
  } else if (value->IsBool()) {
    list->SetBool(index, value->GetBoolValue());
  } else if (value->IsInt()) {
    list->SetInt(index, value->GetIntValue());
  } else if (value->IsDouble()) {
    list->SetDouble(index, value->GetDoubleValue());
  } else {
    return false;
  }
  return true;
}

bool SetListAt(CefRefPtr<CefV8Value> source, CefRefPtr<CefListValue> target,
               ArrayPath& path) {
  if (!source->IsArray()) return false;
  const int length = source->GetArrayLength();
  if (length <= 0) return true;
  target->SetSize(length);
  bool all_converted = true;
  for (int i = 0; i < length; ++i) {
    if (!SetListValueAt(target, i, source->GetValue(i), path))
      all_converted = false;
  }
  return all_converted;
}

}  // namespace

bool SetListValue(CefRefPtr<CefListValue> list, int index,
                  CefRefPtr<CefV8Value> value) {
  ArrayPath path;
  return SetListValueAt(list, index, value, path);
}

bool SetList(CefRefPtr<CefV8Value> source, CefRefPtr<CefListValue> target) {
  ArrayPath path{source};
  return SetListAt(source, target, path);
}

}  // namespace v8util
