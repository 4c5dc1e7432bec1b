#include "cefclient/renderer/performance_test.h"

#include <gtest/gtest.h>

#include <string>

#include "include/cef_v8.h"
#include "tests/cef/v8_test_util.h"

namespace {

using client::performance_test::kDefaultIterations;
using client::performance_test::kPerfTests;
using client::performance_test::kPerfTestsCount;

TEST(PerformanceTestTable, HasTheTwentyOneRowsInOrderWithDefaultRepetitions) {
  const char* const kNames[] = {
      "V8NullCreate",
      "V8BoolCreate",
      "V8IntCreate",
      "V8UIntCreate",
      "V8DoubleCreate",
      "V8DateCreate",
      "V8StringCreate",
      "V8ArrayCreate",
      "V8ArraySetValue",
      "V8ArrayGetValue",
      "V8FunctionCreate",
      "V8FunctionExecute",
      "V8FunctionExecuteWithContext",
      "V8ObjectCreate",
      "V8ObjectCreateWithAccessor",
      "V8ObjectSetValue",
      "V8ObjectGetValue",
      "V8ObjectSetValueWithAccessor",
      "V8ObjectGetValueWithAccessor",
      "V8ContextEnterExit",
      "V8ContextEval",
  };
  EXPECT_EQ(100000, kDefaultIterations);
  ASSERT_EQ(21, kPerfTestsCount);
  for (int i = 0; i < kPerfTestsCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::string(kNames[i]), kPerfTests[i].name);
    EXPECT_NE(nullptr, kPerfTests[i].func);
    EXPECT_EQ(kDefaultIterations, kPerfTests[i].iterations);
  }
}

// Each row run in a real V8 context, entered as a renderer's would be while
// page script runs.
using PerformanceTestRun = V8Test;

TEST_F(PerformanceTestRun, NoRepetitionsRunNothing) {
  // How long two clock readings take is the scheduler's business, so only
  // the sign of the time is checked; that nothing ran shows in the context.
  for (int count : {0, -1}) {
    for (int i = 0; i < kPerfTestsCount; ++i) {
      SCOPED_TRACE(std::string(kPerfTests[i].name) + " count " + std::to_string(count));
      EXPECT_GE(kPerfTests[i].func(count), 0);
    }
  }
  // Nothing ran: the evaluation row did not define its variable.
  CefRefPtr<CefV8Value> defined;
  CefRefPtr<CefV8Exception> exception;
  ASSERT_TRUE(context_->Eval("typeof i", defined, exception));
  EXPECT_EQ("undefined", defined->GetStringValue().ToString());
}

TEST_F(PerformanceTestRun, EveryRowRunsInTheCurrentContextAndLeavesItAsFound) {
  for (int i = 0; i < kPerfTestsCount; ++i) {
    SCOPED_TRACE(kPerfTests[i].name);
    EXPECT_GE(kPerfTests[i].func(50), 0);
    // Enter/exit pairs balanced, no context left entered or released.
    ASSERT_TRUE(context_->IsValid());
    CefRefPtr<CefV8Context> entered = CefV8Context::GetEnteredContext();
    ASSERT_TRUE(entered);
    EXPECT_TRUE(entered->IsSame(context_));
  }
  // The evaluation row ran its code in this context.
  CefRefPtr<CefV8Value> value;
  CefRefPtr<CefV8Exception> exception;
  ASSERT_TRUE(context_->Eval("i", value, exception));
  ASSERT_TRUE(value->IsInt());
  EXPECT_EQ(0, value->GetIntValue());
}

}  // namespace
