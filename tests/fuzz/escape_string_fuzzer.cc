// EscapeString of any valid UTF-8 text, placed between quotes in a script and
// evaluated in V8, gives back exactly that text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "include/cef_v8.h"
#include "libcef/renderer/v8_runtime.h"
#include "shared/string_util.h"

namespace {

// Feeds arbitrary bytes to EscapeString and aborts the process on the first broken rule, which is
// how the fuzzer learns of a failure. The escaped text is first scanned for characters that could
// end a literal, a rule that holds for any bytes. Only well-formed UTF-8 goes on to V8, where it
// is evaluated in both quote styles and compared with the input, in one context that is created on
// first use and shared by later inputs.
void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "escape_string_fuzzer: %s\n", what);
    std::abort();
  }
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = text[i];
    size_t length;
    uint32_t code;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      // The range starts at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms of ASCII.
      length = 2;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      code = c & 0x07;
    } else {
      return false;
    }
    // Cannot wrap around, as i is below the size here; a sequence cut off by the end of the text
    // is rejected.
    if (text.size() - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = text[i + k];
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 AF decodes to 0x2F, below 0x800 and so
    // overlong, and ED A0 80 decodes to the surrogate 0xD800.
    if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) ||
        (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
      return false;
    i += length;
  }
  return true;
}

CefRefPtr<CefV8Context> Context() {
  static CefRefPtr<CefV8Context> context = [] {
    cef_internal::V8Initialize("escape_string_fuzzer");
    return cef_internal::V8CreateContext(nullptr, nullptr);
  }();
  return context;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string escaped = EscapeString(text);
  // Nothing that could end the literal or the line is left unescaped.
  for (size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    Check(c != '"' && c != '\'' && c != '\n' && c != '\r' && c != '\t', "unescaped character");
    // At the last character compare sees a single byte, so a trailing backslash fails as well.
    if (c == '\\') Check(escaped.compare(i, 2, "\\x") == 0, "bare backslash");
  }
  if (!IsValidUtf8(text)) return 0;

  CefRefPtr<CefV8Context> context = Context();
  Check(context && context->Enter(), "no V8 context");
  for (const char* quote : {"\"", "'"}) {
    CefRefPtr<CefV8Value> result;
    CefRefPtr<CefV8Exception> exception;
    Check(context->Eval(quote + escaped + quote, result, exception), "script failed");
    Check(result && result->IsString(), "not a string");
    Check(result->GetStringValue().ToString() == text, "text changed");
  }
  context->Exit();
  cef_internal::V8PumpMessages();
  return 0;
}
