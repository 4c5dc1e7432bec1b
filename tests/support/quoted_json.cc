/*
 * Builds nested JSON strings by wrapping a text again and again, each result being the next input.
 */
#include "tests/support/quoted_json.h"

namespace orv_test {

std::string WrapInQuotedJson(const std::string& inner, int brackets) {
  std::string text(static_cast<size_t>(brackets), '[');
  text += '"';
  for (char c : inner) {
    if (c == '"') {
      // One quote takes 6 bytes after the first layer and 11 after the second, where only its
      // backslash is escaped again.
      text += "\\u0022";
    } else if (c == '\\') {
      text += "\\u005c";
    } else {
      text += c;
    }
  }
  text += '"';
  text.append(static_cast<size_t>(brackets), ']');
  return text;
}

std::string QuotedJsonLayers(int layers, int brackets) {
  std::string text = "\"core\"";
  for (int i = 0; i < layers; ++i) text = WrapInQuotedJson(text, brackets);
  return text;
}

}  // namespace orv_test
