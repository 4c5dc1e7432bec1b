// JSON texts quoted inside string values, layer within layer: the shape that
// makes a masker read the same bytes again for every layer.
#ifndef TESTS_SUPPORT_QUOTED_JSON_H_
#define TESTS_SUPPORT_QUOTED_JSON_H_

#include <string>

namespace orv_test {

// |brackets| '[' around a string value that holds |inner|, then as many ']'.
// The quotes and backslashes of |inner| are written as \u0022 and \u005c, so
// that a text grows by only a few bytes per quote with each layer.
std::string WrapInQuotedJson(const std::string& inner, int brackets);

// |layers| such layers of |brackets| each around the string "core".
std::string QuotedJsonLayers(int layers, int brackets);

}  // namespace orv_test

#endif  // TESTS_SUPPORT_QUOTED_JSON_H_
