// Conversions between JSON and CEF list values, as the host maps process
// message arguments: strings, booleans, null, integers within int32 as int,
// other numbers as double, arrays as nested lists.
#ifndef TOOLS_ORV_HOST_LIST_JSON_H_
#define TOOLS_ORV_HOST_LIST_JSON_H_

#include <json/json.h>

#include <string>

#include "include/cef_values.h"

namespace orv_host {

// Fills a new list from the JSON array |array|. Returns null, with |error|
// set, when |array| is not an array or holds an object.
CefRefPtr<CefListValue> JsonToList(const Json::Value& array, std::string* error);

// Appends |list| as a JSON array to |out|. Entries of other types (binary,
// dictionary, unset) are written as null; so are doubles JSON cannot hold.
void AppendListJson(CefRefPtr<CefListValue> list, std::string* out);

// Appends |text| as a quoted JSON string to |out|. |text| is UTF-8.
void AppendJsonString(const std::string& text, std::string* out);

}  // namespace orv_host

#endif  // TOOLS_ORV_HOST_LIST_JSON_H_
