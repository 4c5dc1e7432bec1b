#include "shared/v8util.h"

#include <log4cxx/logger.h>

#include <string>
#include <vector>

namespace v8util {
namespace {

// One conversion's progress: the arrays being converted, outermost first (an
// array met again inside itself, or past the depth bound, is refused so that
// conversion ends), and how many more elements it may visit.
struct Conversion {
  std::vector<CefRefPtr<CefV8Value>> path;
  int elements_left = kMaxConvertedElements;
  bool told_too_large = false;
};

bool SetListValueAt(CefRefPtr<CefListValue> list, int index, CefRefPtr<CefV8Value> value,
                    Conversion& conversion);

// Says why an array arrives as null: its refusal gives no other sign inside
// another array, and only a line without a reason at the top.
void LogTooLarge(int length, int elements_left) {
  LOG4CXX_ERROR(log4cxx::Logger::getLogger("com.orv.sb.v8util"),
                "Array too large to convert: length "
                    << (length < 0 ? "over 2147483647" : std::to_string(length)) << ", bound "
                    << kMaxConvertedElements << " elements per conversion (" << elements_left
                    << " of them left)");
}

// The length of |array| when the conversion may descend into it, taking its
// elements from the budget; -1 when it is refused.
int AdmittedLength(CefRefPtr<CefV8Value> array, Conversion& conversion) {
  if (conversion.path.size() >= static_cast<size_t>(kMaxArrayDepth)) return -1;
  for (const CefRefPtr<CefV8Value>& outer : conversion.path) {
    if (outer->IsSame(array)) return -1;
  }
  // A negative length is an array too long for CEF to count.
  const int length = array->GetArrayLength();
  if (length < 0 || length > conversion.elements_left) {
    // Once the budget is spent every further array is refused: the first
    // refusal is told, so that a page cannot flood the log through one call.
    if (!conversion.told_too_large) LogTooLarge(length, conversion.elements_left);
    conversion.told_too_large = true;
    return -1;
  }
  conversion.elements_left -= length;
  return length;
}

// Converts the |length| elements of |source| into |target|; true when every
// element converted.
bool ConvertElements(CefRefPtr<CefV8Value> source, int length, CefRefPtr<CefListValue> target,
                     Conversion& conversion) {
  if (length == 0) return true;
  target->SetSize(static_cast<size_t>(length));
  conversion.path.push_back(source);
  bool all_converted = true;
  for (int i = 0; i < length; ++i) {
    if (!SetListValueAt(target, i, source->GetValue(i), conversion)) all_converted = false;
  }
  conversion.path.pop_back();
  return all_converted;
}

bool SetListValueAt(CefRefPtr<CefListValue> list, int index, CefRefPtr<CefV8Value> value,
                    Conversion& conversion) {
  // A null pointer is what an element read that failed (a throwing getter)
  // gives: nothing to store, like an invalid value.
  if (!value || !value->IsValid() || value->IsNull() || value->IsUndefined()) return true;
  if (value->IsArray()) {
    const int length = AdmittedLength(value, conversion);
    if (length < 0) return false;
    // Stored empty, then filled through the entry: storing a filled list
    // would copy it once per level it is nested in.
    list->SetList(index, CefListValue::Create());
    ConvertElements(value, length, list->GetList(index), conversion);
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

}  // namespace

bool SetListValue(CefRefPtr<CefListValue> list, int index, CefRefPtr<CefV8Value> value) {
  Conversion conversion;
  return SetListValueAt(list, index, value, conversion);
}

bool SetList(CefRefPtr<CefV8Value> source, CefRefPtr<CefListValue> target) {
  if (!source->IsArray()) return false;
  Conversion conversion;
  const int length = AdmittedLength(source, conversion);
  if (length < 0) return false;
  return ConvertElements(source, length, target, conversion);
}

}  // namespace v8util
