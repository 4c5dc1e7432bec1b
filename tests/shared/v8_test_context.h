// A real V8 context, entered for the life of the object, for tests that call
// V8-facing code directly. The context has no browser unless one is given.
#ifndef TESTS_SHARED_V8_TEST_CONTEXT_H_
#define TESTS_SHARED_V8_TEST_CONTEXT_H_

#include <string>

#include "include/cef_v8.h"

namespace orv_test {

class V8TestContext {
 public:
  explicit V8TestContext(CefRefPtr<CefBrowser> browser = nullptr,
                         CefRefPtr<CefFrame> frame = nullptr);
  ~V8TestContext();

  // Runs |code| and returns its completion value; a thrown exception fails
  // the test and gives null.
  CefRefPtr<CefV8Value> Eval(const std::string& code);
  // Runs |code| and returns its value as JSON text (JSON.stringify).
  std::string EvalJson(const std::string& code);

  CefRefPtr<CefV8Context> context() { return context_; }

 private:
  CefRefPtr<CefV8Context> context_;
};

}  // namespace orv_test

#endif  // TESTS_SHARED_V8_TEST_CONTEXT_H_
