#include "shared/v8util.h"

#include <log4cxx/logger.h>

#include <string>

namespace v8util {
namespace {

log4cxx::LoggerPtr Logger() { return log4cxx::Logger::getLogger("com.orv.sb.v8util"); }

}  // namespace

thread_local Conversion::Budget* Conversion::active_ = nullptr;

Conversion::Conversion()
    : own_{kMaxConvertedElements, kMaxConvertedBytes, 0, false},
      budget_(active_ ? active_ : &own_) {
  active_ = budget_;
}

Conversion::~Conversion() {
  if (active_ == &own_) active_ = nullptr;
}

// The length of |array| when the conversion may descend into it, taking its
// elements from the budget; -1 when it is refused.
int Conversion::AdmittedLength(CefRefPtr<CefV8Value> array) {
  if (path_.size() >= static_cast<size_t>(kMaxArrayDepth)) return -1;
  for (const CefRefPtr<CefV8Value>& outer : path_) {
    if (outer->IsSame(array)) return -1;
  }
  // A negative length is an array too long for CEF to count.
  const int length = array->GetArrayLength();
  if (length < 0 || length > budget_->elements_left) {
    // Once the budget is spent every further array is refused: the first
    // refusal is told, so that a page cannot flood the log through one call.
    if (!budget_->told_too_large) {
      LOG4CXX_ERROR(Logger(), "Array too large to convert: length "
                                  << (length < 0 ? "over 2147483647" : std::to_string(length))
                                  << ", bound " << kMaxConvertedElements
                                  << " elements per conversion (" << budget_->elements_left
                                  << " of them left)");
    }
    budget_->told_too_large = true;
    return -1;
  }
  budget_->elements_left -= length;
  return length;
}

// True when the string |text| fits in what is left of the byte budget,
// taking its bytes before anything of it is copied; false, for good, once a
// string did not.
bool Conversion::AdmitString(CefRefPtr<CefV8Value> text) {
  return TakeBytes(text->GetStringLength() * sizeof(CefString::char_type));
}

bool Conversion::TakeBytes(size_t bytes) {
  if (budget_->strings_refused == 0 && bytes <= budget_->bytes_left) {
    budget_->bytes_left -= bytes;
    return true;
  }
  if (!budget_->told_too_large) {
    LOG4CXX_ERROR(Logger(), "Strings too large to convert: "
                                << kMaxConvertedBytes - budget_->bytes_left + bytes
                                << " bytes and more, bound " << kMaxConvertedBytes
                                << " bytes per conversion");
  }
  budget_->told_too_large = true;
  ++budget_->strings_refused;
  return false;
}

// Converts the |length| elements of |source| into |target|; true when every
// element converted.
bool Conversion::ConvertElements(CefRefPtr<CefV8Value> source, int length,
                                 CefRefPtr<CefListValue> target) {
  if (length == 0) return true;
  target->SetSize(static_cast<size_t>(length));
  path_.push_back(source);
  const int refused_before = budget_->strings_refused;
  bool all_converted = true;
  for (int i = 0; i < length && budget_->strings_refused == refused_before; ++i) {
    if (!Convert(target, i, source->GetValue(i))) all_converted = false;
  }
  path_.pop_back();
  return all_converted;
}

bool Conversion::Convert(CefRefPtr<CefListValue> list, int index, CefRefPtr<CefV8Value> value) {
  // A null pointer is what an element read that failed (a throwing getter)
  // gives: nothing to store, like an invalid value.
  if (!value || !value->IsValid() || value->IsNull() || value->IsUndefined()) return true;
  if (value->IsArray()) {
    const int length = AdmittedLength(value);
    if (length < 0) return false;
    // Stored empty, then filled through the entry: storing a filled list
    // would copy it once per level it is nested in.
    list->SetList(index, CefListValue::Create());
    ConvertElements(value, length, list->GetList(index));
    return true;
  }
  if (value->IsString()) {
    if (!AdmitString(value)) return false;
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

bool Conversion::SetListValue(CefRefPtr<CefListValue> list, int index,
                              CefRefPtr<CefV8Value> value) {
  const int refused_before = budget_->strings_refused;
  const bool converted = Convert(list, index, value);
  if (budget_->strings_refused == refused_before) return converted;
  // Nothing of a value past the byte bound travels: not a part of it that
  // would pass for the whole.
  list->SetNull(index);
  return false;
}

bool Conversion::SetList(CefRefPtr<CefV8Value> source, CefRefPtr<CefListValue> target) {
  if (!source->IsArray()) return false;
  const int length = AdmittedLength(source);
  if (length < 0) return false;
  const int refused_before = budget_->strings_refused;
  const bool converted = ConvertElements(source, length, target);
  if (budget_->strings_refused == refused_before) return converted;
  target->Clear();
  return false;
}

CefV8ValueList Conversion::AdmitArguments(const CefV8ValueList& arguments,
                                          std::vector<bool>* refused) {
  CefV8ValueList admitted = arguments;
  refused->assign(arguments.size(), false);
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i]->IsString() && !AdmitString(arguments[i])) {
      admitted[i] = CefV8Value::CreateNull();
      (*refused)[i] = true;
    }
  }
  return admitted;
}

bool SetListValue(CefRefPtr<CefListValue> list, int index, CefRefPtr<CefV8Value> value) {
  return Conversion().SetListValue(list, index, value);
}

bool SetList(CefRefPtr<CefV8Value> source, CefRefPtr<CefListValue> target) {
  return Conversion().SetList(source, target);
}

}  // namespace v8util
