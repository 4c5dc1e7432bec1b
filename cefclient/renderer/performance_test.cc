/*
 * Measures V8 operations by repeating each one between two clock readings. A test function first
 * builds the objects it needs, then hands TimeRepetitions a lambda with the part to be timed, and
 * returns the milliseconds that come back. Handler and Accessor are native callbacks that do next
 * to nothing, so the figures show the cost of V8 and CEF rather than of the callback. The table at
 * the end joins the functions to names and repetition counts, for a caller that walks it by index.
 */
#include "cefclient/renderer/performance_test.h"

#include "include/cef_v8.h"

namespace client {
namespace performance_test {

namespace {

// Times |iterations| calls of |operation| with CEF's clock. Whatever the
// operation creates is released inside it, so releasing is part of the
// measured time; the caller's set-up objects outlive the end reading.
template <typename Operation>
int64 TimeRepetitions(int iterations, Operation operation) {
  CefTime start;
  CefTime end;
  cef_time_now(&start);
  for (int i = 0; i < iterations; ++i) operation();
  cef_time_now(&end);
  // The difference comes in whole milliseconds, so a short run can read 0. With 100000
  // repetitions, a result of 50 means 0.5 microseconds for one call.
  long long delta = 0;
  cef_time_delta(&start, &end, &delta);
  return delta;
}

// A handler whose Execute answers |answer| and touches nothing.
class Handler : public CefV8Handler {
 public:
  explicit Handler(bool answer) : answer_(answer) {}
  bool Execute(const CefString&, CefRefPtr<CefV8Value>, const CefV8ValueList&,
               CefRefPtr<CefV8Value>&, CefString&) override {
    return answer_;
  }

 private:
  const bool answer_;
  IMPLEMENT_REFCOUNTING(Handler);
};

// An accessor that answers true. Get hands back |handed_back| when there is
// one; Set keeps the value it is given when |keeps_set|. Otherwise both
// touch nothing.
class Accessor : public CefV8Accessor {
 public:
  Accessor(CefRefPtr<CefV8Value> handed_back, bool keeps_set)
      : handed_back_(handed_back), keeps_set_(keeps_set) {}
  bool Get(const CefString&, const CefRefPtr<CefV8Value>, CefRefPtr<CefV8Value>& retval,
           CefString&) override {
    // The value was made before the timing began, so a read through the accessor does not include
    // creating one.
    if (handed_back_) retval = handed_back_;
    return true;
  }
  bool Set(const CefString&, const CefRefPtr<CefV8Value>, const CefRefPtr<CefV8Value> value,
           CefString&) override {
    // Replaces the value kept before, so the accessor holds at most one reference however often it
    // is called.
    if (keeps_set_) kept_ = value;
    return true;
  }

 private:
  const CefRefPtr<CefV8Value> handed_back_;
  const bool keeps_set_;
  CefRefPtr<CefV8Value> kept_;
  IMPLEMENT_REFCOUNTING(Accessor);
};

int64 PerfTestV8NullCreate(int iterations) {
  return TimeRepetitions(iterations,
                         [] { CefRefPtr<CefV8Value> value = CefV8Value::CreateNull(); });
}

int64 PerfTestV8BoolCreate(int iterations) {
  return TimeRepetitions(iterations,
                         [] { CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true); });
}

int64 PerfTestV8IntCreate(int iterations) {
  return TimeRepetitions(iterations,
                         [] { CefRefPtr<CefV8Value> value = CefV8Value::CreateInt(-5); });
}

int64 PerfTestV8UIntCreate(int iterations) {
  return TimeRepetitions(iterations,
                         [] { CefRefPtr<CefV8Value> value = CefV8Value::CreateUInt(10); });
}

int64 PerfTestV8DoubleCreate(int iterations) {
  return TimeRepetitions(iterations,
                         [] { CefRefPtr<CefV8Value> value = CefV8Value::CreateDouble(12.432); });
}

int64 PerfTestV8DateCreate(int iterations) {
  // Sunday, 1 January 2012, midnight.
  static const cef_time_t kDate = {2012, 1, 0, 1, 0, 0, 0, 0};
  return TimeRepetitions(iterations, [] {
    // Converting the C structure to CefTime is repeated with the operation, so its cost is part of
    // the figure.
    CefTime time(kDate);
    CefRefPtr<CefV8Value> value = CefV8Value::CreateDate(time);
  });
}

int64 PerfTestV8StringCreate(int iterations) {
  // Built outside the lambda, so that turning the literal into a CEF string is not timed.
  const CefString text("test string");
  return TimeRepetitions(iterations,
                         [&] { CefRefPtr<CefV8Value> value = CefV8Value::CreateString(text); });
}

int64 PerfTestV8ArrayCreate(int iterations) {
  return TimeRepetitions(iterations,
                         [] { CefRefPtr<CefV8Value> value = CefV8Value::CreateArray(1); });
}

int64 PerfTestV8ArraySetValue(int iterations) {
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(1);
  // Fills the slot before the clock starts: the timed stores then overwrite an existing element,
  // and none of them is the first store into the array.
  array->SetValue(0, value);
  return TimeRepetitions(iterations, [&] { array->SetValue(0, value); });
}

int64 PerfTestV8ArrayGetValue(int iterations) {
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(1);
  array->SetValue(0, value);
  return TimeRepetitions(iterations, [&] { CefRefPtr<CefV8Value> element = array->GetValue(0); });
}

int64 PerfTestV8FunctionCreate(int iterations) {
  const CefString name("name");
  // Creating a function does not call its handler, so the answer false has no effect here. One
  // handler serves all the functions, which keeps its allocation out of the figure.
  CefRefPtr<Handler> handler = new Handler(false);
  return TimeRepetitions(iterations, [&] {
    CefRefPtr<CefV8Value> function = CefV8Value::CreateFunction(name, handler.get());
  });
}

int64 PerfTestV8FunctionExecute(int iterations) {
  // True reports the call as handled; the handler sets no return value, so creating one is not
  // part of the measured call.
  CefRefPtr<Handler> handler = new Handler(true);
  CefRefPtr<CefV8Value> function = CefV8Value::CreateFunction("name", handler.get());
  // Serves as the receiver, the function's "this". It is fetched once, so looking it up is not
  // timed.
  CefRefPtr<CefV8Value> global = CefV8Context::GetCurrentContext()->GetGlobal();
  const CefV8ValueList arguments;
  return TimeRepetitions(iterations, [&] {
    CefRefPtr<CefV8Value> result = function->ExecuteFunction(global, arguments);
  });
}

int64 PerfTestV8FunctionExecuteWithContext(int iterations) {
  CefRefPtr<Handler> handler = new Handler(true);
  CefRefPtr<CefV8Value> function = CefV8Value::CreateFunction("name", handler.get());
  // The context named in the call is the one already entered. The gap to V8FunctionExecute is thus
  // the price of naming a context, not of running in a different one.
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  CefRefPtr<CefV8Value> global = context->GetGlobal();
  const CefV8ValueList arguments;
  return TimeRepetitions(iterations, [&] {
    CefRefPtr<CefV8Value> result = function->ExecuteFunctionWithContext(context, global, arguments);
  });
}

int64 PerfTestV8ObjectCreate(int iterations) {
  return TimeRepetitions(iterations,
                         [] { CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr); });
}

int64 PerfTestV8ObjectCreateWithAccessor(int iterations) {
  // Shared by all the objects created. Creating an object does not call the accessor, so what it
  // would answer plays no part.
  CefRefPtr<Accessor> accessor = new Accessor(nullptr, false);
  return TimeRepetitions(
      iterations, [&] { CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(accessor.get()); });
}

int64 PerfTestV8ObjectSetValue(int iterations) {
  const CefString key("name");
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr);
  // As in the array test, the property exists before timing starts, so the repetitions measure
  // overwriting it and not adding it.
  object->SetValue(key, value, V8_PROPERTY_ATTRIBUTE_NONE);
  return TimeRepetitions(iterations,
                         [&] { object->SetValue(key, value, V8_PROPERTY_ATTRIBUTE_NONE); });
}

int64 PerfTestV8ObjectGetValue(int iterations) {
  const CefString key("name");
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr);
  object->SetValue(key, value, V8_PROPERTY_ATTRIBUTE_NONE);
  return TimeRepetitions(iterations, [&] { CefRefPtr<CefV8Value> result = object->GetValue(key); });
}

int64 PerfTestV8ObjectSetValueWithAccessor(int iterations) {
  CefRefPtr<Accessor> accessor = new Accessor(nullptr, true);
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(accessor.get());
  const CefString key("name");
  // This overload takes no value: it registers the key with the object's accessor. Without it the
  // next line would store a plain property, and the test would time that instead of calls to
  // Accessor::Set.
  object->SetValue(key, V8_ACCESS_CONTROL_DEFAULT, V8_PROPERTY_ATTRIBUTE_NONE);
  object->SetValue(key, value, V8_PROPERTY_ATTRIBUTE_NONE);
  return TimeRepetitions(iterations,
                         [&] { object->SetValue(key, value, V8_PROPERTY_ATTRIBUTE_NONE); });
}

int64 PerfTestV8ObjectGetValueWithAccessor(int iterations) {
  // Reads get this bool, whatever has been stored, because Get hands back the accessor's own
  // value.
  CefRefPtr<Accessor> accessor = new Accessor(CefV8Value::CreateBool(true), false);
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(accessor.get());
  const CefString key("name");
  object->SetValue(key, V8_ACCESS_CONTROL_DEFAULT, V8_PROPERTY_ATTRIBUTE_NONE);
  // Goes to Accessor::Set, which does not keep the value here; the timed reads do not depend on
  // it.
  object->SetValue(key, value, V8_PROPERTY_ATTRIBUTE_NONE);
  return TimeRepetitions(iterations, [&] { CefRefPtr<CefV8Value> result = object->GetValue(key); });
}

int64 PerfTestV8ContextEnterExit(int iterations) {
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  return TimeRepetitions(iterations, [&] {
    // Enter and Exit must balance. Pairing them within one repetition leaves the caller's context
    // current afterwards, as it was before.
    context->Enter();
    context->Exit();
  });
}

int64 PerfTestV8ContextEval(int iterations) {
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  // Runs in the caller's own context, so a global variable i is left behind there; each repetition
  // sets it to 0 again.
  const CefString code("var i = 0;");
  return TimeRepetitions(iterations, [&] {
    // Declared inside the lambda, so the result of one evaluation is released before the next
    // begins.
    CefRefPtr<CefV8Value> retval;
    CefRefPtr<CefV8Exception> exception;
    context->Eval(code, retval, exception);
  });
}

}  // namespace

// The extern declaration in the header gives this const array external linkage; without it the
// table would be private to this unit. The names are those of the functions without the PerfTest
// prefix, so a renamed function needs its row changed too.
const PerfTestRow kPerfTests[] = {
    {"V8NullCreate", PerfTestV8NullCreate, kDefaultIterations},
    {"V8BoolCreate", PerfTestV8BoolCreate, kDefaultIterations},
    {"V8IntCreate", PerfTestV8IntCreate, kDefaultIterations},
    {"V8UIntCreate", PerfTestV8UIntCreate, kDefaultIterations},
    {"V8DoubleCreate", PerfTestV8DoubleCreate, kDefaultIterations},
    {"V8DateCreate", PerfTestV8DateCreate, kDefaultIterations},
    {"V8StringCreate", PerfTestV8StringCreate, kDefaultIterations},
    {"V8ArrayCreate", PerfTestV8ArrayCreate, kDefaultIterations},
    {"V8ArraySetValue", PerfTestV8ArraySetValue, kDefaultIterations},
    {"V8ArrayGetValue", PerfTestV8ArrayGetValue, kDefaultIterations},
    {"V8FunctionCreate", PerfTestV8FunctionCreate, kDefaultIterations},
    {"V8FunctionExecute", PerfTestV8FunctionExecute, kDefaultIterations},
    {"V8FunctionExecuteWithContext", PerfTestV8FunctionExecuteWithContext, kDefaultIterations},
    {"V8ObjectCreate", PerfTestV8ObjectCreate, kDefaultIterations},
    {"V8ObjectCreateWithAccessor", PerfTestV8ObjectCreateWithAccessor, kDefaultIterations},
    {"V8ObjectSetValue", PerfTestV8ObjectSetValue, kDefaultIterations},
    {"V8ObjectGetValue", PerfTestV8ObjectGetValue, kDefaultIterations},
    {"V8ObjectSetValueWithAccessor", PerfTestV8ObjectSetValueWithAccessor, kDefaultIterations},
    {"V8ObjectGetValueWithAccessor", PerfTestV8ObjectGetValueWithAccessor, kDefaultIterations},
    {"V8ContextEnterExit", PerfTestV8ContextEnterExit, kDefaultIterations},
    {"V8ContextEval", PerfTestV8ContextEval, kDefaultIterations},
};

// Follows the table by itself when rows are added or removed. It must stand in this unit, since
// the header declares the array without a size.
const int kPerfTestsCount = sizeof(kPerfTests) / sizeof(kPerfTests[0]);

}  // namespace performance_test
}  // namespace client
