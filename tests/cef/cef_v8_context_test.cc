/*
 * Checks contexts of the V8 wrapper: which one is current or entered, what Eval returns, and how
 * scripts report errors, console text and call stacks. NestedContextTest adds a second context
 * whose global hangs on the first one's, so script can call across the two. RuntimeTest installs
 * sinks that copy what a script reports into its fields, and takes them out again after the test.
 * Native functions made with FnHandler let a test look at the state while script is running.
 */
#include <string>
#include <vector>

#include "v8_test_util.h"

namespace {

// Two frames of one page: `parent` (the test's context) and `child`, whose
// global the parent reaches as `child`, as a page reaches an iframe.
class NestedContextTest : public V8Test {
 protected:
  // The base fixture goes first, since the child's global is stored as a property of context_'s
  // global, which must exist by then.
  void SetUp() override {
    V8Test::SetUp();
    child_ = cef_internal::V8CreateContext(nullptr, nullptr);
    ASSERT_TRUE(child_);
    context_->GetGlobal()->SetValue("child", child_->GetGlobal(), V8_PROPERTY_ATTRIBUTE_NONE);
  }
  void TearDown() override {
    cef_internal::V8ReleaseContext(child_);
    V8Test::TearDown();
  }

  CefRefPtr<CefV8Context> child_;
};

// The current context is that of the function being run, the entered one that of the code which
// started the script. In child.callProbe() these differ: the probe sees the child as current and
// the parent as entered.
TEST_F(NestedContextTest, NativeCallSeesCallingCodesContextAsCurrent) {
  CefRefPtr<CefV8Context> current, entered;
  CefRefPtr<CefV8Handler> handler =
      new FnHandler([&](const CefString&, CefRefPtr<CefV8Value>, const CefV8ValueList&,
                        CefRefPtr<CefV8Value>&, CefString&) {
        current = CefV8Context::GetCurrentContext();
        entered = CefV8Context::GetEnteredContext();
        return true;
      });

  // The child's function calls the native function; the parent's code calls
  // the child's function.
  ASSERT_TRUE(child_->Enter());
  // The function must be made while the child is entered, so that it belongs to the child.
  child_->GetGlobal()->SetValue("probe", CefV8Value::CreateFunction("probe", handler),
                                V8_PROPERTY_ATTRIBUTE_NONE);
  CefRefPtr<CefV8Value> unused;
  CefRefPtr<CefV8Exception> exception;
  ASSERT_TRUE(child_->Eval("function callProbe() { probe(); }", unused, exception));
  ASSERT_TRUE(child_->Exit());

  Eval("child.callProbe()");
  ASSERT_TRUE(current && entered);
  EXPECT_TRUE(current->IsSame(child_));
  EXPECT_TRUE(entered->IsSame(context_));
  EXPECT_EQ(current->GetBrowser(), nullptr);  // made without a browser
  EXPECT_TRUE(current->GetGlobal()->IsSame(child_->GetGlobal()));

  // Called from the parent's own code, the parent is current.
  context_->GetGlobal()->SetValue("probe", CefV8Value::CreateFunction("probe", handler),
                                  V8_PROPERTY_ATTRIBUTE_NONE);
  Eval("probe()");
  EXPECT_TRUE(current->IsSame(context_));
}

TEST_F(NestedContextTest, EnterAndExitNest) {
  EXPECT_TRUE(CefV8Context::InContext());
  EXPECT_TRUE(CefV8Context::GetCurrentContext()->IsSame(context_));
  ASSERT_TRUE(child_->Enter());
  EXPECT_TRUE(CefV8Context::GetCurrentContext()->IsSame(child_));
  EXPECT_TRUE(CefV8Context::GetEnteredContext()->IsSame(child_));
  // Values made now belong to the child.
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr);
  ASSERT_TRUE(child_->Exit());
  // A surplus Exit is refused and must not leave the parent, as the next check shows.
  EXPECT_FALSE(child_->Exit());  // not entered any more
  EXPECT_TRUE(CefV8Context::GetCurrentContext()->IsSame(context_));

  // Values die with their context, even while a reference to the wrapper remains. TearDown
  // releases child_ again, so a second release has to be harmless.
  cef_internal::V8ReleaseContext(child_);
  EXPECT_FALSE(object->IsValid());
}

// A plain TEST without the fixture, so no context is entered; V8 is therefore initialized here.
TEST(V8NoContext, CreationOutsideAContextFailsSoftly) {
  cef_internal::V8Initialize("");
  EXPECT_FALSE(CefV8Context::InContext());
  EXPECT_EQ(CefV8Context::GetCurrentContext(), nullptr);
  EXPECT_EQ(CefV8Value::CreateObject(nullptr), nullptr);
  EXPECT_EQ(CefV8Value::CreateArray(1), nullptr);
  EXPECT_EQ(CefV8StackTrace::GetCurrent(5), nullptr);
  EXPECT_TRUE(CefV8Value::CreateInt(3)->IsValid());  // plain data needs none

  // Methods of an object still work: they run in the object's own context.
  CefRefPtr<CefV8Context> context = cef_internal::V8CreateContext(nullptr, nullptr);
  CefRefPtr<CefV8Value> object;
  CefRefPtr<CefV8Exception> exception;
  ASSERT_TRUE(context->Eval("({a: 7})", object, exception));
  EXPECT_EQ(object->GetValue("a")->GetIntValue(), 7);
  EXPECT_FALSE(CefV8Context::InContext());
  cef_internal::V8ReleaseContext(context);
}

// The result is the completion value of the last statement: `i + 1` gives 1 since i is 0.
TEST_F(V8Test, EvalReportsCompletionValueOrException) {
  CefRefPtr<CefV8Value> retval;
  CefRefPtr<CefV8Exception> exception;
  EXPECT_TRUE(context_->Eval("var i = 0; i + 1", retval, exception));
  EXPECT_EQ(retval->GetIntValue(), 1);
  EXPECT_EQ(exception, nullptr);

  EXPECT_FALSE(context_->Eval("var = ;", retval, exception));
  // retval still held 1 from the call before; a failed Eval must clear it.
  EXPECT_EQ(retval, nullptr);
  ASSERT_TRUE(exception);
  EXPECT_NE(exception->GetMessage().ToString().find("SyntaxError"), std::string::npos);

  // A page that replaces eval does not change Eval.
  EXPECT_TRUE(context_->Eval("eval = null; 2", retval, exception));
  EXPECT_EQ(retval->GetIntValue(), 2);
}

// The sinks capture `this` and would outlive the fixture object, which is destroyed after each
// test, so TearDown must remove them.
class RuntimeTest : public V8Test {
 protected:
  void SetUp() override {
    V8Test::SetUp();
    cef_internal::SetConsoleSink([this](const std::string& line) { console_.push_back(line); });
    cef_internal::SetUncaughtExceptionSink([this](CefRefPtr<CefV8Context> context,
                                                  CefRefPtr<CefV8Exception> exception,
                                                  CefRefPtr<CefV8StackTrace> trace) {
      context_seen_ = context;
      exception_ = exception;
      trace_ = trace;
    });
  }
  void TearDown() override {
    cef_internal::SetConsoleSink(nullptr);
    cef_internal::SetUncaughtExceptionSink(nullptr);
    // Dropped before the base tears the context down; exception_ and trace_ may stay, as they can
    // be read without their context.
    context_seen_ = nullptr;
    V8Test::TearDown();
  }

  std::vector<std::string> console_;
  CefRefPtr<CefV8Context> context_seen_;
  CefRefPtr<CefV8Exception> exception_;
  CefRefPtr<CefV8StackTrace> trace_;
};

TEST_F(RuntimeTest, UncaughtExceptionReachesTheSinkWithPageLines) {
  EXPECT_TRUE(cef_internal::V8ExecuteScript(context_, "var ok = 1;", "http://page/a.js", 1));
  EXPECT_EQ(exception_, nullptr);

  const std::string code =
      "function inner() { throw new TypeError('nope'); }\n"
      "function outer() { inner(); }\n"
      "outer();";
  EXPECT_FALSE(cef_internal::V8ExecuteScript(context_, code, "http://page/b.js", 10));
  ASSERT_TRUE(exception_);
  EXPECT_TRUE(context_seen_->IsSame(context_));
  // The texts are read only now, and outlive the context.
  cef_internal::V8ReleaseContext(context_);
  EXPECT_EQ(exception_->GetMessage().ToString(), "Uncaught TypeError: nope");
  EXPECT_EQ(exception_->GetScriptResourceName().ToString(), "http://page/b.js");
  EXPECT_EQ(exception_->GetLineNumber(), 10);  // first line is start_line
  EXPECT_EQ(exception_->GetSourceLine().ToString(),
            "function inner() { throw new TypeError('nope'); }");
  // Columns count from 0: `function inner() { ` is 19 characters, so `throw` starts at 19.
  EXPECT_EQ(exception_->GetStartColumn(), 19);
  ASSERT_TRUE(trace_);
  ASSERT_GE(trace_->GetFrameCount(), 2);
  EXPECT_EQ(trace_->GetFrame(0)->GetFunctionName().ToString(), "inner");
  EXPECT_EQ(trace_->GetFrame(1)->GetFunctionName().ToString(), "outer");
  EXPECT_EQ(trace_->GetFrame(1)->GetLineNumber(), 11);
  EXPECT_EQ(trace_->GetFrame(99), nullptr);
}

// Arguments are converted as by String(): an array joins by commas, and a symbol prints as
// Symbol(s) instead of throwing. A call without arguments still gives an empty line. The doubled
// backslash leaves the escape for the script to read.
TEST_F(RuntimeTest, ConsoleJoinsArgumentsBySpaces) {
  ASSERT_TRUE(
      cef_internal::V8ExecuteScript(context_,
                                    "console.log('a', 1, true, null, undefined, [1, 2], {});"
                                    "console.error('e'); console.warn(); console.info('\\u00e9');"
                                    "console.debug(Symbol('s'));",
                                    "", 1));
  EXPECT_EQ(console_, (std::vector<std::string>{"a 1 true null undefined 1,2 [object Object]", "e",
                                                "", "\xC3\xA9", "Symbol(s)"}));
}

TEST_F(RuntimeTest, PageGlobalsAndMicrotasks) {
  ASSERT_TRUE(cef_internal::V8ExecuteScript(
      context_,
      "var seen = [window === this, typeof navigator, window.window === window];"
      "Promise.resolve().then(function () { console.log('later'); });",
      "", 1));
  // The callback runs as a microtask, after the script's own code; the console is read after
  // pumping, when it must have run.
  cef_internal::V8PumpMessages();
  EXPECT_EQ(EvalString("seen.join()"), "true,object,true");
  EXPECT_EQ(console_, std::vector<std::string>{"later"});
  // `navigator` takes page properties.
  EXPECT_TRUE(Eval("navigator.isSecureBrowser = true; navigator.isSecureBrowser")->GetBoolValue());
}

// The trace must be taken inside the handler, while the script is on the stack. Both caller and
// the top-level code are running then; the limit of 1 keeps the innermost, and the native function
// itself isn't listed.
TEST_F(V8Test, StackTraceOfANativeCall) {
  CefRefPtr<CefV8StackTrace> trace;
  context_->GetGlobal()->SetValue(
      "probe",
      CefV8Value::CreateFunction(
          "probe", new FnHandler([&](const CefString&, CefRefPtr<CefV8Value>, const CefV8ValueList&,
                                     CefRefPtr<CefV8Value>&, CefString&) {
            trace = CefV8StackTrace::GetCurrent(1);
            return true;
          })),
      V8_PROPERTY_ATTRIBUTE_NONE);
  Eval("function caller() { probe(); } caller();");
  ASSERT_TRUE(trace);
  ASSERT_EQ(trace->GetFrameCount(), 1);  // limited to one frame
  EXPECT_EQ(trace->GetFrame(0)->GetFunctionName().ToString(), "caller");
}

}  // namespace
