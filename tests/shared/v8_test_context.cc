/*
 * Enters a fresh V8 context on construction, runs script in it, then exits and releases it on
 * destruction.
 */
#include "tests/shared/v8_test_context.h"

#include <gtest/gtest.h>

#include "cef/libcef/renderer/v8_runtime.h"

namespace orv_test {

V8TestContext::V8TestContext(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {
  cef_internal::V8Initialize("/proc/self/exe");
  context_ = cef_internal::V8CreateContext(browser, frame);
  EXPECT_TRUE(context_ && context_->Enter());
}

V8TestContext::~V8TestContext() {
  if (!context_) return;
  context_->Exit();
  cef_internal::V8ReleaseContext(context_);
}

CefRefPtr<CefV8Value> V8TestContext::Eval(const std::string& code) {
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  if (!context_->Eval(code, result, exception)) {
    ADD_FAILURE() << code << " threw " << (exception ? exception->GetMessage().ToString() : "?");
    // ADD_FAILURE does not stop the test, so the caller carries on and has to cope with the null.
    return nullptr;
  }
  return result;
}

std::string V8TestContext::EvalJson(const std::string& code) {
  // The code follows a return, so it must be an expression. JSON.stringify gives undefined, not a
  // string, for undefined or a function, hence the "<no text>" fallback.
  CefRefPtr<CefV8Value> result = Eval("JSON.stringify((function() { return " + code + "; })())");
  return result && result->IsString() ? result->GetStringValue().ToString() : "<no text>";
}

}  // namespace orv_test
