/*
 * Translates between JSON arrays and CEF lists in both directions. JsonToList checks the outer
 * value and lets FillList copy the items, recursing for nested arrays up to a fixed depth.
 * AppendListJson goes the other way with AppendValue, the two calling each other for nested lists,
 * and adds its text to the end of the caller's string.
 */
#include "list_json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orv_host {
namespace {

// Arrays nested deeper than this are refused rather than recursed into.
constexpr int kMaxDepth = 64;

bool FillList(const Json::Value& array, CefRefPtr<CefListValue> list, int depth,
              std::string* error) {
  // The outermost array has depth 1, so 64 levels pass and the 65th is refused.
  if (depth > kMaxDepth) {
    *error = "\"args\" nests arrays too deeply";
    return false;
  }
  list->SetSize(array.size());
  for (Json::ArrayIndex i = 0; i < array.size(); ++i) {
    const Json::Value& item = array[i];
    const size_t index = i;
    if (item.isNull()) {
      list->SetNull(index);
    } else if (item.isBool()) {
      // This test must come before isNumeric, which also holds for integers. 2147483647 is stored
      // as an int, while 2147483648 falls through and becomes a double.
      list->SetBool(index, item.asBool());
    } else if (item.isInt()) {
      list->SetInt(index, item.asInt());
    } else if (item.isNumeric()) {
      list->SetDouble(index, item.asDouble());
    } else if (item.isString()) {
      list->SetString(index, item.asString());
    } else if (item.isArray()) {
      CefRefPtr<CefListValue> nested = CefListValue::Create();
      // On failure the list stays partly filled; JsonToList drops it and returns null.
      if (!FillList(item, nested, depth + 1, error)) return false;
      list->SetList(index, nested);
    } else {
      *error = "\"args\" may hold strings, numbers, booleans, null and arrays, not objects";
      return false;
    }
  }
  return true;
}

// Shortest "%.*g" text that reads back as the same double.
std::string DoubleText(double value) {
  char text[32];
  // 0.1 already survives at 15 digits and stays "0.1", while 0.1 + 0.2 needs 17:
  // "0.30000000000000004". 17 digits are enough for any finite double, so the last round needs no
  // check.
  for (int precision = 15; precision <= 17; ++precision) {
    std::snprintf(text, sizeof(text), "%.*g", precision, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

void AppendValue(CefRefPtr<CefListValue> list, size_t index, std::string* out) {
  switch (list->GetType(index)) {
    case VTYPE_BOOL:
      *out += list->GetBool(index) ? "true" : "false";
      break;
    case VTYPE_INT:
      *out += std::to_string(list->GetInt(index));
      break;
    case VTYPE_DOUBLE: {
      const double value = list->GetDouble(index);
      *out += std::isfinite(value) ? DoubleText(value) : "null";
      break;
    }
    case VTYPE_STRING:
      AppendJsonString(list->GetString(index).ToString(), out);
      break;
    case VTYPE_LIST:
      AppendListJson(list->GetList(index), out);
      break;
    default:
      *out += "null";
  }
}

}  // namespace

CefRefPtr<CefListValue> JsonToList(const Json::Value& array, std::string* error) {
  if (!array.isArray()) {
    *error = "\"args\" must be an array";
    return nullptr;
  }
  CefRefPtr<CefListValue> list = CefListValue::Create();
  if (!FillList(array, list, 1, error)) return nullptr;
  return list;
}

void AppendListJson(CefRefPtr<CefListValue> list, std::string* out) {
  *out += '[';
  // A null list is written as an empty array.
  const size_t size = list ? list->GetSize() : 0;
  for (size_t i = 0; i < size; ++i) {
    if (i) *out += ',';
    AppendValue(list, i, out);
  }
  *out += ']';
}

void AppendJsonString(const std::string& text, std::string* out) {
  *out += '"';
  // With a signed char, the bytes of UTF-8 text above 0x7f would be negative, pass the test for
  // control characters below and be escaped. Unsigned, they are copied as they are.
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        *out += "\\\"";
        break;
      case '\\':
        *out += "\\\\";
        break;
      case '\n':
        *out += "\\n";
        break;
      case '\r':
        *out += "\\r";
        break;
      case '\t':
        *out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof(escape), "\\u%04x", c);
          *out += escape;
        } else {
          *out += static_cast<char>(c);
        }
    }
  }
  *out += '"';
}

}  // namespace orv_host
