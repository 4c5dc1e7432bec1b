// v8util against values made by real script in a real V8 context.
#include "shared/v8util.h"

#include <gtest/gtest.h>
#include <log4cxx/logger.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/shared/v8_test_context.h"
#include "tests/support/capturing_appender.h"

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

// Strings count by the bytes they are stored in (two a UTF-16 unit), across
// every value of one conversion; the value that passes the bound arrives as
// nothing, never in part.
TEST(V8UtilTest, StringsPastTheByteBoundRefuseTheirWholeValue) {
  orv_test::V8TestContext v8;
  v8.Eval(
      "var mib = 'x'.repeat(1 << 19);"  // one MiB as UTF-16
      " function copies(n) { var a = []; for (var i = 0; i < n; i++) a.push(mib); return a; }");
  const int fitting = static_cast<int>(v8util::kMaxConvertedBytes >> 20);
  const struct {
    const char* what;
    std::string code;
    bool converted;
    size_t size;  // of the stored list; 0 for nothing stored
  } cases[] = {
      {"exactly the bound", "copies(" + std::to_string(fitting) + ")", true,
       static_cast<size_t>(fitting)},
      {"one byte past it", "copies(" + std::to_string(fitting) + ").concat(['x'])", false, 0},
      {"one string shared by 400 elements", "copies(400)", false, 0},
      {"nested", "[[1, copies(400)], 2]", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CefRefPtr<CefListValue> list = CefListValue::Create();
    list->SetSize(1);
    EXPECT_EQ(v8util::SetListValue(list, 0, v8.Eval(c.code)), c.converted);
    if (c.size) {
      ASSERT_EQ(list->GetType(0), VTYPE_LIST);
      EXPECT_EQ(list->GetList(0)->GetSize(), c.size);
    } else {
      EXPECT_EQ(list->GetType(0), VTYPE_NULL);
    }
  }

  // One conversion's values share the bound: once it is passed, later values
  // with strings are refused too, others still convert.
  v8util::Conversion conversion;
  CefRefPtr<CefListValue> arguments = CefListValue::Create();
  arguments->SetSize(4);
  const std::string half = "copies(" + std::to_string(fitting / 2) + ")";
  EXPECT_TRUE(conversion.SetListValue(arguments, 0, v8.Eval(half)));
  EXPECT_FALSE(conversion.SetListValue(arguments, 1, v8.Eval(half + ".concat(['x'])")));
  EXPECT_FALSE(conversion.SetListValue(arguments, 2, v8.Eval("'y'")));
  EXPECT_TRUE(conversion.SetListValue(arguments, 3, v8.Eval("[7]")));
  EXPECT_EQ(arguments->GetList(0)->GetSize(), static_cast<size_t>(fitting / 2));
  EXPECT_EQ(EntryText(arguments, 1) + EntryText(arguments, 2) + EntryText(arguments, 3),
            "nullnull[i:7]");

  CefRefPtr<CefListValue> target = CefListValue::Create();
  EXPECT_FALSE(v8util::SetList(v8.Eval("copies(400)"), target));
  EXPECT_EQ(target->GetSize(), 0u);
}

// A native function that converts its argument as a page call does, through
// a conversion of its own that lives for the call, and records the result.
class ConvertingHandler : public CefV8Handler {
 public:
  std::vector<bool> results;

  bool Execute(const CefString& /*name*/, CefRefPtr<CefV8Value> /*object*/,
               const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& /*retval*/,
               CefString& /*exception*/) override {
    v8util::Conversion conversion;
    CefRefPtr<CefListValue> list = CefListValue::Create();
    list->SetSize(1);
    results.push_back(conversion.SetListValue(list, 0, arguments[0]));
    return true;
  }

 private:
  IMPLEMENT_REFCOUNTING(ConvertingHandler);
};

// A getter on an array element can call native code again while the outer
// conversion holds what it copied: the nested conversions take their bytes
// from the outer one's budget, so the bound holds for the whole chain, and
// a conversion made afterwards starts afresh.
TEST(V8UtilTest, ConversionsNestedThroughGettersShareTheOuterBudget) {
  orv_test::V8TestContext v8;
  CefRefPtr<ConvertingHandler> handler = new ConvertingHandler();
  v8.context()->GetGlobal()->SetValue("convert", CefV8Value::CreateFunction("convert", handler),
                                      V8_PROPERTY_ATTRIBUTE_NONE);
  // |levels| arrays of n MiB each, every one but the last with a getter on
  // an element past the copies that converts the next.
  v8.Eval(
      "var mib = 'x'.repeat(1 << 19);"
      " function nest(levels, n) {"
      "   var a = []; for (var i = 0; i < n; i++) a.push(mib);"
      "   Object.defineProperty(a, n, {enumerable: true, get: function() {"
      "     if (levels > 1) convert(nest(levels - 1, n)); return 1; }});"
      "   return a;"
      " }");
  auto log = std::make_shared<orv_test::CapturingAppender>();
  log4cxx::LoggerPtr logger = log4cxx::Logger::getLogger("com.orv.sb.v8util");
  logger->addAppender(log);
  const struct {
    const char* what;
    const char* code;
    bool converted;            // the outermost value
    std::vector<bool> nested;  // the nested ones, innermost first
    std::vector<std::string> lines;
  } cases[] = {
      {"60 MiB in three levels", "nest(3, 20)", true, {true, true}, {}},
      // The fourth level passes the bound at its fifth MiB; it and every
      // level still converting around it are refused.
      {"100 MiB in five levels",
       "nest(5, 20)",
       false,
       {false, false, false},
       {"ERROR Strings too large to convert: 68157440 bytes and more, bound 67108864 bytes"
        " per conversion"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    handler->results.clear();
    log->lines.clear();
    CefRefPtr<CefListValue> list = CefListValue::Create();
    list->SetSize(1);
    v8util::Conversion conversion;
    EXPECT_EQ(conversion.SetListValue(list, 0, v8.Eval(c.code)), c.converted);
    EXPECT_EQ(handler->results, c.nested);
    EXPECT_EQ(log->lines, c.lines);
  }
  logger->removeAppender(log);

  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetSize(1);
  EXPECT_TRUE(v8util::SetListValue(
      list, 0, v8.Eval("nest(1, " + std::to_string(v8util::kMaxConvertedBytes >> 20) + ")")));
}

}  // namespace
