// Shared pieces of the V8 tests: a handler made from a lambda, and a fixture
// with a fresh context entered for each test.
#ifndef TESTS_CEF_V8_TEST_UTIL_H_
#define TESTS_CEF_V8_TEST_UTIL_H_

#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "include/cef_v8.h"
#include "libcef/renderer/v8_runtime.h"

class FnHandler : public CefV8Handler {
 public:
  using Fn = std::function<bool(const CefString& name, CefRefPtr<CefV8Value> object,
                                const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
                                CefString& exception)>;
  explicit FnHandler(Fn fn) : fn_(std::move(fn)) {}
  bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval, CefString& exception) override {
    return fn_(name, object, arguments, retval, exception);
  }

 private:
  Fn fn_;
  IMPLEMENT_REFCOUNTING(FnHandler);
};

class V8Test : public testing::Test {
 protected:
  void SetUp() override {
    cef_internal::V8Initialize("");
    context_ = cef_internal::V8CreateContext(nullptr, nullptr);
    ASSERT_TRUE(context_);
    ASSERT_TRUE(context_->Enter());
  }
  void TearDown() override {
    context_->Exit();
    cef_internal::V8ReleaseContext(context_);
  }

  // The completion value of |code| run in the test's context; fails the
  // test when the code throws.
  CefRefPtr<CefV8Value> Eval(const std::string& code) {
    CefRefPtr<CefV8Value> retval;
    CefRefPtr<CefV8Exception> exception;
    bool ok = context_->Eval(code, retval, exception);
    EXPECT_TRUE(ok) << code << ": " << (exception ? exception->GetMessage().ToString() : "");
    return ok ? retval : CefV8Value::CreateUndefined();
  }
  std::string EvalString(const std::string& code) {
    return Eval(code)->GetStringValue().ToString();
  }

  CefRefPtr<CefV8Context> context_;
};

#endif  // TESTS_CEF_V8_TEST_UTIL_H_
