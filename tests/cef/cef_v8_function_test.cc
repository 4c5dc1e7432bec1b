/*
 * Checks functions that cross between script and native code: native functions declared in
 * extensions, functions made with CreateFunction, and script functions called through
 * ExecuteFunction. Outcome is a handler that answers as its first argument asks, so one table of
 * expected results serves extension and created functions alike. kProbe turns a call into a string
 * that a test can compare. Extensions join contexts made after their registration, so
 * ExtensionTest registers its own before the base fixture makes a context, and tests that register
 * more create fresh contexts to see them.
 */
#include <vector>

#include "libcef/renderer/v8_state.h"
#include "v8_test_util.h"

namespace {

// The handler's answer, chosen by the script through the first argument.
bool Outcome(const CefString& name, CefRefPtr<CefV8Value>, const CefV8ValueList& arguments,
             CefRefPtr<CefV8Value>& retval, CefString& exception) {
  // Without an argument the kind is empty and the call ends in the last branch, as not handled.
  const std::string kind = arguments.empty() ? "" : arguments[0]->GetStringValue().ToString();
  if (kind == "throw") {
    exception = "boom from " + name.ToString();
    retval = CefV8Value::CreateInt(1);  // ignored: the exception wins
    return true;
  }
  if (kind == "return") {
    retval = CefV8Value::CreateString("result of " + name.ToString());
    return true;
  }
  if (kind == "nothing") return true;
  retval = CefV8Value::CreateInt(2);  // ignored: not handled
  return false;
}

// The extension is part of every context made after it is registered, so it
// is registered before the fixture makes its context.
class ExtensionTest : public V8Test {
 protected:
  void SetUp() override {
    // A function-local static runs once in the process, while SetUp runs for each test; a second
    // registration under the same name would be refused.
    static bool registered = [] {
      return CefRegisterExtension("v8/test", kExtensionCode, new FnHandler(Outcome));
    }();
    ASSERT_TRUE(registered);
    V8Test::SetUp();
  }
  static const char kExtensionCode[];
};

// `outcome` is declared inside a closure and reaches pages through ext.outcome; `scoped` exists
// just inside callInScope, so callOutOfScope must fail. seenAtInstall records which page globals
// exist while the extension's own code runs.
const char ExtensionTest::kExtensionCode[] =
    "var ext = {};\n"
    "(function () {\n"
    "  native function outcome();\n"
    "  ext.outcome = function (kind) { return outcome(kind); };\n"
    "})();\n"
    "function callInScope(kind) { native function scoped(); return scoped(kind); }\n"
    "function callOutOfScope(kind) { return scoped(kind); }\n"
    "var seenAtInstall = [typeof window, typeof console.log, typeof navigator].join();\n"
    "var nonAscii = 'caf\xC3\xA9 \xE2\x82\xAC';\n";

// How a script sees one call: its result, or the message it threw.
const char kProbe[] =
    "(function (call) {"
    "  try { var r = call(); return typeof r + ':' + String(r); }"
    "  catch (e) { return (e instanceof Error ? 'Error' : 'other') + ':' + e.message; }"
    "})";

struct OutcomeCase {
  const char* kind;
  const char* seen;  // with NAME standing for the function's name
};
const OutcomeCase kOutcomes[] = {
    {"throw", "Error:boom from NAME"},
    {"return", "string:result of NAME"},
    {"nothing", "undefined:undefined"},
    {"unhandled", "undefined:undefined"},
};

// Replaces the first NAME, which is enough for the table: `Error:boom from NAME` with `made` gives
// `Error:boom from made`. Text without NAME comes back unchanged.
std::string WithName(std::string text, const std::string& name) {
  size_t at = text.find("NAME");
  if (at != std::string::npos) text.replace(at, 4, name);
  return text;
}

// kProbe is a parenthesized function, so a function expression appended in parentheses becomes its
// argument and the whole text is one call. For `throw` it yields `Error:boom from outcome`: the
// handler's text arrives as a real Error.
TEST_F(ExtensionTest, ExecuteOutcomesAsScriptSeesThem) {
  for (const OutcomeCase& c : kOutcomes) {
    SCOPED_TRACE(c.kind);
    const std::string call =
        std::string(kProbe) + "(function () { return ext.outcome('" + c.kind + "'); })";
    EXPECT_EQ(EvalString(call), WithName(c.seen, "outcome"));
  }
}

TEST_F(V8Test, FunctionFromCreateFunctionHasTheSameOutcomes) {
  CefRefPtr<CefV8Handler> handler = new FnHandler(Outcome);
  CefRefPtr<CefV8Value> function = CefV8Value::CreateFunction("made", handler);
  ASSERT_TRUE(function);
  EXPECT_EQ(function->GetFunctionName().ToString(), "made");
  // The same handler object comes back; a plain object has none.
  EXPECT_EQ(function->GetFunctionHandler(), handler.get());
  EXPECT_EQ(Eval("({})")->GetFunctionHandler(), nullptr);
  context_->GetGlobal()->SetValue("made", function, V8_PROPERTY_ATTRIBUTE_NONE);
  for (const OutcomeCase& c : kOutcomes) {
    SCOPED_TRACE(c.kind);
    const std::string call =
        std::string(kProbe) + "(function () { return made('" + c.kind + "'); })";
    EXPECT_EQ(EvalString(call), WithName(c.seen, "made"));
  }
  EXPECT_EQ(CefV8Value::CreateFunction("none", nullptr), nullptr);
}

TEST_F(ExtensionTest, NativeFunctionIsBoundOnlyInsideItsDeclaringFunction) {
  EXPECT_EQ(EvalString("callInScope('return')"), "result of scoped");
  // typeof on an undeclared name gives undefined without throwing; calling it, as below, throws.
  EXPECT_EQ(EvalString("typeof scoped + ',' + typeof outcome"), "undefined,undefined");
  EXPECT_EQ(EvalString("try { callOutOfScope('return') } catch (e) { e.name }"), "ReferenceError");
}

TEST_F(ExtensionTest, ExtensionRunsWithPageGlobalsAndKeepsItsText) {
  EXPECT_EQ(EvalString("seenAtInstall"), "object,function,object");
  EXPECT_EQ(EvalString("nonAscii"), "caf\xC3\xA9 \xE2\x82\xAC");
}

// The first refusal relies on SetUp having registered the name already; the others are an empty
// name and empty code.
TEST_F(ExtensionTest, RegistrationRefusesDuplicatesAndEmptyInput) {
  EXPECT_FALSE(CefRegisterExtension("v8/test", "var x;", nullptr));
  EXPECT_FALSE(CefRegisterExtension("", "var x;", nullptr));
  EXPECT_FALSE(CefRegisterExtension("v8/empty", "", nullptr));
}

// context_ was made in SetUp, before this registration, and stays without lateValue; a new context
// has it. The extension stays registered for later tests too, so its names must not clash with
// theirs.
TEST_F(ExtensionTest, ExtensionJoinsOnlyContextsMadeAfterIt) {
  EXPECT_EQ(EvalString("typeof lateValue"), "undefined");
  ASSERT_TRUE(CefRegisterExtension(
      "v8/late",
      "function late() { native function lateNative(); return lateNative('return'); }\n"
      "var lateValue = 1;",
      new FnHandler(Outcome)));
  EXPECT_EQ(EvalString("typeof lateValue"), "undefined");
  CefRefPtr<CefV8Context> later = cef_internal::V8CreateContext(nullptr, nullptr);
  ASSERT_TRUE(later);
  CefRefPtr<CefV8Value> retval;
  CefRefPtr<CefV8Exception> exception;
  ASSERT_TRUE(later->Eval("late()", retval, exception));
  EXPECT_EQ(retval->GetStringValue().ToString(), "result of lateNative");
  cef_internal::V8ReleaseContext(later);
}

// An extension that throws must leave nothing behind, not even `half`, which was set before the
// throw. It must not stop those registered before or after it either: `ext` and `fine` still work.
TEST_F(ExtensionTest, FailingExtensionIsLeftOutWithoutBreakingContexts) {
  ASSERT_TRUE(CefRegisterExtension("v8/throws", "var half = 1; throw new Error('x');", nullptr));
  ASSERT_TRUE(CefRegisterExtension("v8/syntax", "var = ;", nullptr));
  ASSERT_TRUE(CefRegisterExtension("v8/fine", "var fine = 'yes';", nullptr));
  for (int round = 0; round < 2; ++round) {  // later contexts skip the search
    CefRefPtr<CefV8Context> later = cef_internal::V8CreateContext(nullptr, nullptr);
    ASSERT_TRUE(later);
    CefRefPtr<CefV8Value> retval;
    CefRefPtr<CefV8Exception> exception;
    ASSERT_TRUE(later->Eval("[typeof half, fine, typeof ext.outcome].join()", retval, exception));
    EXPECT_EQ(retval->GetStringValue().ToString(), "undefined,yes,function");
    cef_internal::V8ReleaseContext(later);
  }
}

// Handlers may die in a later test's collection, so the count is global.
int g_handlers_destroyed = 0;

class CountedHandler : public CefV8Handler {
 public:
  ~CountedHandler() override { ++g_handlers_destroyed; }
  bool Execute(const CefString&, CefRefPtr<CefV8Value>, const CefV8ValueList&,
               CefRefPtr<CefV8Value>&, CefString&) override {
    return false;
  }

 private:
  IMPLEMENT_REFCOUNTING(CountedHandler);
};

// One hundred functions are dropped at once and one stays on the page, so a full collection must
// free 100 handlers of 101. Garbage of earlier tests is collected before the counter is reset, or
// it would be counted here.
TEST_F(V8Test, FunctionsReleaseTheirHandlerWhenCollected) {
  cef_internal::V8Isolate()->LowMemoryNotification();  // earlier garbage
  g_handlers_destroyed = 0;
  const int kFunctions = 100;
  for (int i = 0; i < kFunctions; ++i) CefV8Value::CreateFunction("f", new CountedHandler());
  CefRefPtr<CefV8Handler> kept = new CountedHandler();
  context_->GetGlobal()->SetValue("kept", CefV8Value::CreateFunction("k", kept),
                                  V8_PROPERTY_ATTRIBUTE_NONE);
  kept = nullptr;  // the page's function still holds it
  cef_internal::V8Isolate()->LowMemoryNotification();
  EXPECT_EQ(g_handlers_destroyed, kFunctions);
  // Execute returns false, which script sees as undefined.
  EXPECT_TRUE(Eval("kept()")->IsUndefined());  // still callable
}

// The call o.f('a', [1]) makes o the receiver; its tag is recorded first, then the arguments in
// order. The first argument is returned, hence the result `a`.
TEST_F(V8Test, HandlerSeesReceiverAndArguments) {
  std::vector<std::string> seen;
  CefRefPtr<CefV8Value> function = CefV8Value::CreateFunction(
      "f", new FnHandler([&](const CefString&, CefRefPtr<CefV8Value> object,
                             const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
                             CefString&) {
        seen.push_back(object->GetValue("tag")->GetStringValue().ToString());
        for (const auto& argument : arguments) {
          seen.push_back(argument->IsArray() ? "array" : argument->GetStringValue().ToString());
        }
        retval = arguments.empty() ? nullptr : arguments[0];
        return true;
      }));
  context_->GetGlobal()->SetValue("f", function, V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_EQ(EvalString("var o = {tag: 'me', f: f}; o.f('a', [1]);"), "a");
  EXPECT_EQ(seen, (std::vector<std::string>{"me", "a", "array"}));
}

TEST_F(V8Test, ExecuteFunctionCatchesOrRethrowsExceptions) {
  CefRefPtr<CefV8Value> thrower =
      Eval("(function (x) {\n  if (x) return x * 2;\n  throw new Error('bad input');\n})");
  CefRefPtr<CefV8Value> doubled = thrower->ExecuteFunction(nullptr, {CefV8Value::CreateInt(21)});
  ASSERT_TRUE(doubled);
  EXPECT_EQ(doubled->GetIntValue(), 42);
  EXPECT_FALSE(thrower->HasException());

  EXPECT_EQ(thrower->ExecuteFunction(nullptr, {}), nullptr);
  ASSERT_TRUE(thrower->HasException());
  EXPECT_EQ(thrower->GetException()->GetMessage().ToString(), "Uncaught Error: bad input");
  EXPECT_EQ(thrower->GetException()->GetLineNumber(), 3);
  EXPECT_TRUE(thrower->ClearException());
  EXPECT_FALSE(thrower->HasException());
  EXPECT_EQ(thrower->ExecuteFunction(nullptr, {nullptr}), nullptr);  // bad arg

  // With rethrow set, a native caller's script sees the exception itself.
  thrower->SetRethrowExceptions(true);
  EXPECT_TRUE(thrower->WillRethrowExceptions());
  CefRefPtr<CefV8Value> relay = CefV8Value::CreateFunction(
      "relay", new FnHandler([&](const CefString&, CefRefPtr<CefV8Value>, const CefV8ValueList&,
                                 CefRefPtr<CefV8Value>& retval, CefString&) {
        // The handler returns true with a null result and no exception text, yet the script's
        // catch gets the original Error: its message is `bad input`, without the `Uncaught Error:
        // ` prefix.
        retval = thrower->ExecuteFunction(nullptr, {});
        return true;
      }));
  context_->GetGlobal()->SetValue("relay", relay, V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_EQ(EvalString("try { relay(); 'no' } catch (e) { e.message }"), "bad input");
}

// `this` falls back to the global object when no receiver is given, and a top-level var is a
// property of that object, hence `global`. A value that isn't a function answers null.
TEST_F(V8Test, ExecuteFunctionUsesReceiverOrGlobal) {
  CefRefPtr<CefV8Value> tag = Eval("(function () { return this.tag; })");
  Eval("var tag = 'global'");
  CefRefPtr<CefV8Value> receiver = Eval("({tag: 'receiver'})");
  EXPECT_EQ(tag->ExecuteFunction(receiver, {})->GetStringValue().ToString(), "receiver");
  EXPECT_EQ(tag->ExecuteFunction(nullptr, {})->GetStringValue().ToString(), "global");
  EXPECT_EQ(CefV8Value::CreateInt(1)->ExecuteFunction(nullptr, {}), nullptr);
}

}  // namespace
