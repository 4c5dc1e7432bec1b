// v8util against values made by real script in a real V8 context.
#include "shared/v8util.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/shared/v8_test_context.h"

namespace {

// A list entry as text: i:1 for an int, d:2.5 for a double, "a" for a
// string, true/false, null, and [...] for a nested list.
std::string EntryText(CefRefPtr<CefListValue> list, size_t index);

std::string ListText(CefRefPtr<CefListValue> list) {
  std::string text = "[";
  for (size_t i = 0; i < list->GetSize(); ++i) {
    if (i) text += ",";
    text += EntryText(list, i);
  }
  return text + "]";
}

std::string EntryText(CefRefPtr<CefListValue> list, size_t index) {
  switch (list->GetType(index)) {
    case VTYPE_NULL:
      return "null";
    case VTYPE_BOOL:
      return list->GetBool(index) ? "true" : "false";
    case VTYPE_INT:
      return "i:" + std::to_string(list->GetInt(index));
    case VTYPE_DOUBLE: {
      char text[64];
      snprintf(text, sizeof(text), "d:%g", list->GetDouble(index));
      return text;
    }
    case VTYPE_STRING:
      return "\"" + list->GetString(index).ToString() + "\"";
    case VTYPE_LIST:
      return ListText(list->GetList(index));
    default:
      return "?";
  }
}

struct Case {
  const char* code;    // script whose value is converted
  const char* stored;  // EntryText of entry 0 afterwards
  bool converted;      // SetListValue's result
};

TEST(V8UtilTest, SetListValueConvertsEachKindOfValue) {
  orv_test::V8TestContext v8;
  const Case cases[] = {
      {"[1, 'a', true, 2.5, null]", "[i:1,\"a\",true,d:2.5,null]", true},
      {"[]", "[]", true},
      {"[[1, [2]], [undefined]]", "[[i:1,[i:2]],[null]]", true},
      // A refused element stays null; the array itself still counts.
      {"[{}]", "[null]", true},
      {"[function() {}, 3]", "[null,i:3]", true},
      {"'caf\\u00e9 \\u2603'", "\"caf\xC3\xA9 \xE2\x98\x83\"", true},
      {"-1", "i:-1", true},
      {"2147483648", "d:2.14748e+09", true},
      {"-0.5", "d:-0.5", true},
      {"false", "false", true},
      {"null", "null", true},
      {"undefined", "null", true},
      {"({})", "null", false},
      {"(function() {})", "null", false},
      {"new Date(0)", "null", false},
  };
  for (const Case& c : cases) {
    CefRefPtr<CefListValue> list = CefListValue::Create();
    list->SetSize(1);
    EXPECT_EQ(v8util::SetListValue(list, 0, v8.Eval(c.code)), c.converted) << c.code;
    EXPECT_EQ(EntryText(list, 0), c.stored) << c.code;
  }
}

// Converts the value of |code| into entry 0 of a one-entry list.
std::string Converted(orv_test::V8TestContext& v8, const std::string& code, bool* converted) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetSize(1);
  *converted = v8util::SetListValue(list, 0, v8.Eval(code));
  return EntryText(list, 0);
}

TEST(V8UtilTest, ArraysThatContainThemselvesConvertInFiniteTime) {
  orv_test::V8TestContext v8;
  bool converted = false;
  EXPECT_EQ(Converted(v8, "var a = [1]; a.push(a); a", &converted), "[i:1,null]");
  EXPECT_TRUE(converted);
  EXPECT_EQ(Converted(v8, "var b = [], c = [b]; b.push(c); b", &converted), "[[null]]");
  EXPECT_TRUE(converted);

  // Wide as well as cyclic: a bound on depth alone would branch 40 ways at
  // every level.
  std::string nulls = "null";
  for (int i = 1; i < 40; ++i) nulls += ",null";
  EXPECT_EQ(Converted(v8, "var d = []; for (var i = 0; i < 40; ++i) d.push(d); d", &converted),
            "[" + nulls + "]");
  EXPECT_TRUE(converted);
}

TEST(V8UtilTest, NestingDeeperThanTheBoundEndsInANullEntry) {
  orv_test::V8TestContext v8;
  bool converted = false;
  const std::string text = Converted(
      v8, "var deep = [7]; for (var i = 0; i < 100; ++i) deep = [deep]; deep", &converted);
  EXPECT_TRUE(converted);
  const std::string expected =
      std::string(v8util::kMaxArrayDepth, '[') + "null" + std::string(v8util::kMaxArrayDepth, ']');
  EXPECT_EQ(text, expected);
}

TEST(V8UtilTest, ValuesOfAReleasedContextAreSkippedAsInvalid) {
  orv_test::V8TestContext v8;
  CefRefPtr<CefV8Value> stale;
  {
    orv_test::V8TestContext other;
    stale = other.Eval("[1, 2]");
  }
  ASSERT_FALSE(stale->IsValid());
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetSize(1);
  list->SetString(0, "kept");
  EXPECT_TRUE(v8util::SetListValue(list, 0, stale));
  EXPECT_EQ(EntryText(list, 0), "\"kept\"");
}

TEST(V8UtilTest, SetListConvertsArraysOnly) {
  orv_test::V8TestContext v8;
  CefRefPtr<CefListValue> target = CefListValue::Create();
  target->SetString(0, "kept");
  EXPECT_FALSE(v8util::SetList(v8.Eval("({0: 1, length: 1})"), target));
  EXPECT_FALSE(v8util::SetList(v8.Eval("'abc'"), target));
  EXPECT_EQ(ListText(target), "[\"kept\"]");

  // An empty array leaves the target as it is.
  EXPECT_TRUE(v8util::SetList(v8.Eval("[]"), target));
  EXPECT_EQ(ListText(target), "[\"kept\"]");

  CefRefPtr<CefListValue> mixed = CefListValue::Create();
  EXPECT_FALSE(v8util::SetList(v8.Eval("[{}, 'x', new Date()]"), mixed));
  EXPECT_EQ(ListText(mixed), "[null,\"x\",null]");

  // An element read that throws gives no value: the entry stays null.
  CefRefPtr<CefListValue> guarded = CefListValue::Create();
  EXPECT_TRUE(
      v8util::SetList(v8.Eval("var g = [1, 2]; Object.defineProperty(g, 0, {get: function() "
                              "{ throw new Error('no'); }}); g"),
                      guarded));
  EXPECT_EQ(ListText(guarded), "[null,i:2]");
}

}  // namespace
