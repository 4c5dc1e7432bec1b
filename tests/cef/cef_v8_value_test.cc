/*
 * Checks how CefV8Value objects behave as they pass between native code and script. Values go one
 * way through Eval, which runs script and hands back a native wrapper, and the other way by being
 * set on the global object of the fixture's context_ and then read by script. The tests share a
 * rule: a wrong type, a bad index or a dead context gives a plain answer such as zero, false or
 * nullptr. The last test makes and releases a context of its own, so the shared one stays usable.
 */
#include <cmath>

#include "v8_test_util.h"

namespace {

TEST_F(V8Test, NumberPredicatesFollowTheValueNotTheLiteral) {
  struct Case {
    const char* script;
    bool is_int, is_uint;
    // What GetIntValue must answer: the value itself when it fits an int, the same 32 bits read as
    // signed when it fits only a uint, and 0 when it fits neither. So 4294967295 reads as -1,
    // while 4294967296 reads as 0 and is not clamped.
    int int_value;
  } cases[] = {
      {"1", true, true, 1},
      {"-1", true, false, -1},
      {"2147483647", true, true, 2147483647},
      {"2147483648", false, true, INT32_MIN},  // reads through the same bits
      {"4294967295", false, true, -1},
      {"4294967296", false, false, 0},
      {"-2147483649", false, false, 0},
      {"2.5", false, false, 0},
      {"NaN", false, false, 0},
      {"-0", false, false, 0},
      {"3.0", true, true, 3},
  };
  // The predicates look at the number and not at how it was written, so 3.0 passes as an int. -0
  // is whole but counts as neither int nor uint, since an integer has no negative zero to hold it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    CefRefPtr<CefV8Value> value = Eval(c.script);
    EXPECT_EQ(value->IsInt(), c.is_int);
    EXPECT_EQ(value->IsUInt(), c.is_uint);
    // Holds for every row: a number that answers IsInt or IsUInt is still a double as well, so
    // these predicates do not exclude one another.
    EXPECT_TRUE(value->IsDouble());
    EXPECT_FALSE(value->IsObject());
    EXPECT_EQ(value->GetIntValue(), c.int_value);
  }
  // NaN never compares equal, not even to itself, so EXPECT_EQ could not check it.
  EXPECT_TRUE(std::isnan(Eval("NaN")->GetDoubleValue()));
  EXPECT_EQ(Eval("2.5")->GetDoubleValue(), 2.5);
  // The same script value that GetIntValue reads as -1 in the table comes back whole through the
  // unsigned getter.
  EXPECT_EQ(Eval("4294967295")->GetUIntValue(), 4294967295u);

  // Values made natively answer the same as those read from script.
  EXPECT_TRUE(CefV8Value::CreateUInt(2147483648u)->IsUInt());
  // 2147483648 is one more than the largest int, so only the unsigned predicate accepts it, even
  // though it was made from a 32-bit integer.
  EXPECT_FALSE(CefV8Value::CreateUInt(2147483648u)->IsInt());
  EXPECT_TRUE(CefV8Value::CreateDouble(7)->IsInt());
  EXPECT_FALSE(CefV8Value::CreateInt(-1)->IsUInt());
}

TEST_F(V8Test, KindPredicatesSeeObjectsArraysFunctionsAndDatesAsObjects) {
  // An array, a function and a date each set is_object together with their own flag, so code that
  // tells them apart has to ask the narrower predicate first. Strings and symbols are primitives
  // and set none.
  struct Case {
    const char* script;
    bool is_object, is_array, is_function, is_date;
  } cases[] = {
      {"({})", true, false, false, false},
      {"[1, 2]", true, true, false, false},
      {"(function f() {})", true, false, true, false},
      {"new Date(0)", true, false, false, true},
      {"'text'", false, false, false, false},
      {"Symbol('s')", false, false, false, false},
  };
  // The parentheses in the scripts matter: without them a leading brace would open a block and a
  // leading function keyword would start a declaration, and neither yields the value wanted here.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    CefRefPtr<CefV8Value> value = Eval(c.script);
    EXPECT_EQ(value->IsObject(), c.is_object);
    EXPECT_EQ(value->IsArray(), c.is_array);
    EXPECT_EQ(value->IsFunction(), c.is_function);
    EXPECT_EQ(value->IsDate(), c.is_date);
  }
  EXPECT_TRUE(Eval("undefined")->IsUndefined());
  EXPECT_TRUE(Eval("null")->IsNull());
  EXPECT_TRUE(Eval("true")->IsBool());
  EXPECT_TRUE(Eval("true")->GetBoolValue());
  EXPECT_EQ(Eval("'x'")->GetIntValue(), 0);  // wrong type reads as zero
}

TEST_F(V8Test, StringsCrossIntoScriptAndBackUnchanged) {
  // UTF-8 bytes for text with characters of one, two, three and four bytes, 14 bytes in all.
  // Script counts UTF-16 units instead: four for the first word, one each for the two spaces and
  // the euro sign, two for the emoji, which makes 9.
  const std::string text = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
  CefRefPtr<CefV8Value> global = context_->GetGlobal();
  ASSERT_TRUE(global->SetValue("s", CefV8Value::CreateString(text), V8_PROPERTY_ATTRIBUTE_NONE));
  EXPECT_EQ(Eval("s.length")->GetIntValue(), 9);  // the emoji is two units
  EXPECT_EQ(Eval("s")->GetStringLength(), 9u);
  EXPECT_EQ(CefV8Value::CreateString(text)->GetStringLength(), 9u);
  // A number is not turned into text to be measured, so the answer is 0 and not 1.
  EXPECT_EQ(Eval("9")->GetStringLength(), 0u);
  EXPECT_EQ(EvalString("s"), text);
  // The doubled backslash leaves the escape for the script to resolve; the character it makes must
  // come back as two UTF-8 bytes.
  EXPECT_EQ(EvalString("'\\u00e9'"), "\xC3\xA9");
}

TEST_F(V8Test, ObjectPropertiesHonourAttributes) {
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr);
  ASSERT_TRUE(object);
  EXPECT_TRUE(object->IsUserCreated());
  object->SetValue("plain", CefV8Value::CreateInt(1), V8_PROPERTY_ATTRIBUTE_NONE);
  object->SetValue("fixed", CefV8Value::CreateInt(2), V8_PROPERTY_ATTRIBUTE_READONLY);
  object->SetValue("hidden", CefV8Value::CreateInt(3), V8_PROPERTY_ATTRIBUTE_DONTENUM);
  object->SetValue("kept", CefV8Value::CreateInt(4), V8_PROPERTY_ATTRIBUTE_DONTDELETE);
  context_->GetGlobal()->SetValue("o", object, V8_PROPERTY_ATTRIBUTE_NONE);

  // Non-strict script ignores a write to a read-only property without throwing, so evaluation goes
  // on to the second expression and finds the old value.
  EXPECT_EQ(EvalString("o.fixed = 9; String(o.fixed)"), "2");
  EXPECT_EQ(EvalString("Object.keys(o).join()"), "plain,fixed,kept");
  // The refused delete yields false and the property keeps its 4; joined as text they give
  // "false4".
  EXPECT_EQ(EvalString("String(delete o.kept) + o.kept"), "false4");
  EXPECT_TRUE(object->HasValue("hidden"));
  // DONTDELETE binds native callers just as it binds script.
  EXPECT_FALSE(object->DeleteValue("kept"));
  EXPECT_TRUE(object->DeleteValue("plain"));
  EXPECT_FALSE(object->HasValue("plain"));
  // On a real object a missing property is an undefined value, not nullptr; nullptr is kept for
  // receivers that are not objects, as with the number below.
  EXPECT_TRUE(object->GetValue("missing")->IsUndefined());

  std::vector<CefString> keys;
  ASSERT_TRUE(object->GetKeys(keys));
  // Of the four properties "plain" has been deleted and "hidden" is not enumerable, which leaves
  // "fixed" and "kept".
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].ToString(), "fixed");

  // Not objects: every property operation fails softly.
  CefRefPtr<CefV8Value> number = CefV8Value::CreateInt(1);
  EXPECT_FALSE(number->SetValue("k", number, V8_PROPERTY_ATTRIBUTE_NONE));
  EXPECT_EQ(number->GetValue("k"), nullptr);
  EXPECT_FALSE(number->HasValue(0));
  EXPECT_FALSE(object->SetValue("null", nullptr, V8_PROPERTY_ATTRIBUTE_NONE));
}

TEST_F(V8Test, ArraysByIndex) {
  CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(2);
  EXPECT_EQ(array->GetArrayLength(), 2);
  EXPECT_TRUE(array->SetValue(0, CefV8Value::CreateString("a")));
  // Writing past the end extends the array: index 3 makes the length 4 and leaves 1 and 2 as
  // holes.
  EXPECT_TRUE(array->SetValue(3, CefV8Value::CreateBool(true)));
  EXPECT_FALSE(array->SetValue(-1, CefV8Value::CreateBool(true)));
  EXPECT_EQ(array->GetArrayLength(), 4);
  EXPECT_TRUE(array->GetValue(1)->IsUndefined());
  // A hole reads as undefined but does not exist as a property, so only HasValue tells it from a
  // stored undefined.
  EXPECT_FALSE(array->HasValue(1));
  EXPECT_EQ(array->GetValue(-1), nullptr);

  CefRefPtr<CefV8Value> from_script = Eval("[10, [20]]");
  EXPECT_EQ(from_script->GetValue(1)->GetValue(0)->GetIntValue(), 20);
  EXPECT_EQ(CefV8Value::CreateArray(-3)->GetArrayLength(), 0);
  // Lengths past what an int holds are not cut to a wrong small number.
  EXPECT_EQ(Eval("var a = []; a[2147483646] = 1; a")->GetArrayLength(), 2147483647);
  // 4294967294 is the highest index an array can have and makes the length 4294967295, which an
  // int cannot hold, so the answer is -1. The case above stops at 2147483647, the largest length
  // that still fits.
  EXPECT_EQ(Eval("var b = []; b[4294967294] = 1; b")->GetArrayLength(), -1);
}

TEST_F(V8Test, DatesRoundTripThroughScript) {
  CefTime time(1325376000.0);  // 2012-01-01 00:00:00 UTC
  CefRefPtr<CefV8Value> date = CefV8Value::CreateDate(time);
  ASSERT_TRUE(date);
  context_->GetGlobal()->SetValue("d", date, V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_EQ(EvalString("d.toISOString()"), "2012-01-01T00:00:00.000Z");
  // Script counts months from 0 and CefTime from 1, so the 1 passed here must come back as 2.
  // Date.UTC keeps the result independent of the machine's time zone.
  CefTime back = Eval("new Date(Date.UTC(2020, 1, 29, 12, 30, 15, 250))")->GetDateValue();
  EXPECT_EQ(back.year, 2020);
  EXPECT_EQ(back.month, 2);
  EXPECT_EQ(back.day_of_month, 29);
  EXPECT_EQ(back.millisecond, 250);
}

TEST_F(V8Test, IsSameIsIdentity) {
  CefRefPtr<CefV8Value> global = context_->GetGlobal();
  EXPECT_TRUE(global->IsSame(Eval("window")));
  EXPECT_TRUE(global->IsSame(Eval("this")));
  EXPECT_FALSE(Eval("({})")->IsSame(Eval("({})")));
  // Strings are compared by content, even when one was made by script and the other natively;
  // objects, as in the line above, must be the very same one.
  EXPECT_TRUE(Eval("'a'")->IsSame(CefV8Value::CreateString("a")));
  EXPECT_FALSE(Eval("1")->IsSame(Eval("'1'")));
}

// Answers property reads and writes from one stored value shared by all names. The returned bool
// says whether the access was handled, and a filled exception string makes the read throw in
// script.
class Accessor : public CefV8Accessor {
 public:
  bool Get(const CefString& name, const CefRefPtr<CefV8Value>, CefRefPtr<CefV8Value>& retval,
           CefString& exception) override {
    if (name == "broken") {
      // The exception text is paired with true: the read counts as handled, and its outcome is the
      // throw.
      exception = "cannot read";
      return true;
    }
    if (name == "unhandled") return false;
    retval = stored_ ? stored_ : CefV8Value::CreateString("initial");
    return true;
  }
  bool Set(const CefString&, const CefRefPtr<CefV8Value>, const CefRefPtr<CefV8Value> value,
           CefString&) override {
    stored_ = value;
    return true;
  }
  CefRefPtr<CefV8Value> stored_;
  IMPLEMENT_REFCOUNTING(Accessor);
};

TEST_F(V8Test, AccessorPropertiesReachTheAccessor) {
  CefRefPtr<Accessor> accessor = new Accessor();
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(accessor);
  for (const char* key : {"name", "broken", "unhandled"}) {
    // This form of SetValue takes no value. It only declares the property, and later reads and
    // writes of it go to the accessor.
    ASSERT_TRUE(object->SetValue(key, V8_ACCESS_CONTROL_DEFAULT, V8_PROPERTY_ATTRIBUTE_NONE));
  }
  context_->GetGlobal()->SetValue("o", object, V8_PROPERTY_ATTRIBUTE_NONE);

  EXPECT_EQ(EvalString("o.name"), "initial");
  Eval("o.name = 'changed'");
  EXPECT_EQ(accessor->stored_->GetStringValue().ToString(), "changed");
  // A native read takes the same route through Get as a script read does.
  EXPECT_EQ(object->GetValue("name")->GetStringValue().ToString(), "changed");
  EXPECT_EQ(EvalString("try { o.broken } catch (e) { e.message }"), "cannot read");
  EXPECT_TRUE(Eval("o.unhandled")->IsUndefined());

  // Only an object made with an accessor can take accessor properties.
  EXPECT_FALSE(CefV8Value::CreateObject(nullptr)->SetValue("name", V8_ACCESS_CONTROL_DEFAULT,
                                                           V8_PROPERTY_ATTRIBUTE_NONE));
}

TEST_F(V8Test, ReleasedContextInvalidatesItsObjectsSoftly) {
  // A second context, so that releasing it leaves the fixture's context_ alive for the checks that
  // need a live one.
  CefRefPtr<CefV8Context> other = cef_internal::V8CreateContext(nullptr, nullptr);
  CefRefPtr<CefV8Value> object, function, number, text;
  CefRefPtr<CefV8Exception> exception;
  ASSERT_TRUE(other->Eval("({a: 1})", object, exception));
  ASSERT_TRUE(other->Eval("'kept'", text, exception));
  ASSERT_TRUE(other->Eval("(function () { return 1; })", function, exception));
  ASSERT_TRUE(other->Eval("5", number, exception));
  EXPECT_TRUE(object->IsValid());

  cef_internal::V8ReleaseContext(other);
  EXPECT_FALSE(other->IsValid());
  EXPECT_FALSE(object->IsValid());
  EXPECT_FALSE(function->IsValid());
  EXPECT_TRUE(number->IsValid());  // plain data, as in CEF
  EXPECT_EQ(number->GetIntValue(), 5);
  // A string is read when asked for, and stays readable as in CEF.
  EXPECT_TRUE(text->IsValid());
  EXPECT_EQ(text->GetStringValue().ToString(), "kept");
  EXPECT_TRUE(text->IsSame(CefV8Value::CreateString("kept")));

  // Once its context is gone the wrapper denies even its kind, so callers that test IsObject first
  // never reach the property calls.
  EXPECT_FALSE(object->IsObject());
  EXPECT_EQ(object->GetValue("a"), nullptr);
  EXPECT_FALSE(object->SetValue("a", number, V8_PROPERTY_ATTRIBUTE_NONE));
  EXPECT_EQ(function->ExecuteFunction(nullptr, {}), nullptr);
  EXPECT_EQ(other->GetGlobal(), nullptr);
  EXPECT_FALSE(other->Enter());
  CefRefPtr<CefV8Value> retval;
  EXPECT_FALSE(other->Eval("1", retval, exception));
  EXPECT_FALSE(cef_internal::V8ExecuteScript(other, "1", "", 1));
  // A dead value handed to a live context is refused, not used.
  EXPECT_FALSE(context_->GetGlobal()->SetValue("x", object, V8_PROPERTY_ATTRIBUTE_NONE));
  cef_internal::V8ReleaseContext(other);  // twice is harmless
}

}  // namespace
