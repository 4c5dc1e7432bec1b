// EscapeString's promise, checked in the page's script engine: the escaped
// text between quotes reads back as the original text.
#include <gtest/gtest.h>

#include "include/cef_v8.h"
#include "libcef/renderer/v8_runtime.h"
#include "shared/string_util.h"

namespace {

// Each text is evaluated as a script that is nothing but one string literal, so a character left
// able to end the literal gives a failed Eval or a different string.
TEST(EscapeStringV8Test, QuotedEscapedTextEvaluatesToTheText) {
  cef_internal::V8Initialize("shared_tests");
  CefRefPtr<CefV8Context> context = cef_internal::V8CreateContext(nullptr, nullptr);
  ASSERT_TRUE(context && context->Enter());
  // std::string elements let the nul text carry its length, 3 + 1 + 6 = 10 bytes; a plain literal
  // would end at the nul.
  const std::string texts[] = {
      "",
      "plain",
      "\"double\" 'single' `back`",
      "back\\slash \\n \\x41 \\u0041 \\",
      "line\nfeed\r\ncarriage\ttab",
      "</script><!-- ${x} -->",
      "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
      "\xe2\x80\xa8 line and paragraph separators \xe2\x80\xa9",
      std::string("nul\0inside", 10),
      "\x01\x1f\x7f control",
  };
  for (const std::string& text : texts) {
    // The same escaped text must hold inside either kind of quote.
    for (const char* quote : {"\"", "'"}) {
      CefRefPtr<CefV8Value> result;
      CefRefPtr<CefV8Exception> exception;
      ASSERT_TRUE(context->Eval(quote + EscapeString(text) + quote, result, exception)) << text;
      ASSERT_TRUE(result->IsString());
      EXPECT_EQ(result->GetStringValue().ToString(), text);
    }
  }
  context->Exit();
}

}  // namespace
