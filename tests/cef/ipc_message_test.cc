// The wire format of the channel between browser process and renderer.
#include "libcef/common/ipc_message.h"

#include <gtest/gtest.h>

#include <string>

namespace cef_internal {
namespace {

// Puts one entry of each type through EncodeIpcMessage and DecodeIpcMessage. IsEqual compares the
// whole list at once, and the later checks pin down the two things most easily lost, exact text
// and the type of a nested entry.
TEST(IpcMessage, RoundTripKeepsEveryEntryTypeAndExactText) {
  CefRefPtr<CefListValue> nested = CefListValue::Create();
  nested->SetDouble(0, -0.5);
  nested->SetList(1, CefListValue::Create());
  IpcMessage message = MakeIpcMessage(IpcType::kProcessMessage);
  CefRefPtr<CefListValue> fields = message.fields;
  fields->SetNull(0);
  fields->SetBool(1, true);
  // The smallest int is written as a subtraction because 2147483648 does not fit in an int, so
  // negating that literal would not have type int.
  fields->SetInt(2, -2147483647 - 1);
  fields->SetDouble(3, 1e300);
  // A lone surrogate has no valid UTF-8 form. A codec that went through UTF-8 would replace it,
  // and the comparison of UTF-16 units below would fail.
  fields->SetString(4, CefString(std::u16string(u"\u00fc \xd800 lone surrogate")));
  fields->SetString(5, "");
  fields->SetList(6, nested);

  std::string frame;
  ASSERT_TRUE(EncodeIpcMessage(message, &frame));
  IpcMessage decoded;
  ASSERT_TRUE(DecodeIpcMessage(frame, &decoded));
  EXPECT_EQ(decoded.type, IpcType::kProcessMessage);
  EXPECT_TRUE(decoded.fields->IsEqual(fields));
  EXPECT_EQ(decoded.fields->GetString(4).ToString16(),
            std::u16string(u"\u00fc \xd800 lone surrogate"));
  EXPECT_EQ(decoded.fields->GetList(6)->GetType(0), VTYPE_DOUBLE);
}

// A frame: type byte, then the list.
std::string Frame(const std::string& list) {
  return std::string(1, static_cast<char>(IpcType::kConsole)) + list;
}

TEST(IpcMessage, ALogLineEncodesAsItsMessageWould) {
  // The texts are empty, ASCII, valid multi-byte UTF-8 and invalid UTF-8. The last matters most:
  // EncodeIpcLogLine takes raw bytes, yet must treat broken ones exactly as SetString does.
  for (const std::string& text :
       {std::string(), std::string("plain"), std::string("caf\xC3\xA9 \xF0\x9F\x98\x80"),
        std::string("broken \xC3 \xFF")}) {
    IpcMessage log = MakeIpcMessage(IpcType::kLog);
    log.fields->SetString(0, "ERROR");
    log.fields->SetString(1, text);
    std::string expected, frame;
    ASSERT_TRUE(EncodeIpcMessage(log, &expected));
    EncodeIpcLogLine("ERROR", text, &frame);
    EXPECT_EQ(frame, expected) << text;
  }
}

TEST(IpcMessage, MalformedFramesAreRefused) {
  using std::string;
  // Frames holding NUL bytes are built with an explicit length, since a plain literal would end at
  // the first NUL.
  const struct {
    const char* name;
    string frame;
  } cases[] = {
      {"empty", ""},
      {"unknown type", string("\x30", 1) + string("\0\0\0\0", 4)},
      {"no list", Frame("")},
      {"short count", Frame(string("\1\0\0", 3))},
      {"count beyond the data", Frame(string("\5\0\0\0\1", 5))},
      {"unknown tag", Frame(string("\1\0\0\0\x07", 5))},
      {"bool that is not 0 or 1", Frame(string("\1\0\0\0\2\2", 6))},
      {"short int", Frame(string("\1\0\0\0\3\1\2", 7))},
      {"string longer than the data", Frame(string("\1\0\0\0\5\3\0\0\0a\0", 11))},
      {"trailing byte", Frame(string("\0\0\0\0\0", 5))},
  };
  for (const auto& c : cases) {
    IpcMessage message;
    EXPECT_FALSE(DecodeIpcMessage(c.frame, &message)) << c.name;
  }
}

TEST(IpcMessage, NestingIsBoundedBothWays) {
  // Builds depth lists, one inside the other. The innermost list already counts as one, so the
  // loop starts at 1 and nest(1) is a single empty list.
  auto nest = [](int depth) {
    CefRefPtr<CefListValue> list = CefListValue::Create();
    for (int i = 1; i < depth; ++i) {
      CefRefPtr<CefListValue> outer = CefListValue::Create();
      outer->SetList(0, list);
      list = outer;
    }
    IpcMessage message = MakeIpcMessage(IpcType::kConsole);
    message.fields = list;
    return message;
  };
  std::string frame;
  IpcMessage decoded;
  // 128 levels is the deepest nesting accepted, with the message's own field list counted as the
  // first level.
  EXPECT_TRUE(EncodeIpcMessage(nest(128), &frame));
  EXPECT_TRUE(DecodeIpcMessage(frame, &decoded));
  EXPECT_FALSE(EncodeIpcMessage(nest(129), &frame));

  // A hand-made frame nested too deeply is refused, not recursed into.
  std::string deep(1, static_cast<char>(IpcType::kConsole));
  // Each round opens a list whose single entry is another list. The zero count added afterwards
  // closes the innermost one, so only the depth of 201 lists is wrong with this frame.
  for (int i = 0; i < 200; ++i) deep += std::string("\1\0\0\0\x08", 5);
  deep += std::string("\0\0\0\0", 4);
  EXPECT_FALSE(DecodeIpcMessage(deep, &decoded));
}

}  // namespace
}  // namespace cef_internal
