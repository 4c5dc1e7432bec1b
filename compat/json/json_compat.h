// The JSON reading and writing rules of jsoncpp 0.5, on the installed
// jsoncpp's Json::Value. Results that the program stores, logs or saves depend
// on those rules, so every JSON text of the program goes through here rather
// than through the installed library's own reader and writers.
#ifndef COMPAT_JSON_JSON_COMPAT_H_
#define COMPAT_JSON_JSON_COMPAT_H_

#include <json/value.h>

#include <string>

namespace json_compat {

// Reads the first JSON value of |text| into |*root|. Returns false when the
// text holds no valid value; |*root| is then left unchanged.
//  - Any value may stand at the top level; whatever follows it is ignored.
//  - Comments /* ... */ and // to the end of the line are allowed between
//    tokens, except, as in jsoncpp 0.5, between a member name and its ':'
//    ({"a" /*c*/ :1}) and as the only content of an array ([ /*c*/ ]): both
//    are refused.
//  - Object members are kept in ascending byte order of their names; a name
//    given twice keeps its later value.
//  - Numbers: a token holding '.', 'e', 'E', '+', or a '-' after its first
//    character is a real (Json::realValue). Otherwise the token is an integer
//    unless the digits before its last digit reach 429496729 (no sign) or
//    214748364 (negative), which makes it a real too. Negative integers and
//    0..2147483647 are Json::intValue; larger ones Json::uintValue.
//  - Nesting deeper than kMaxDepth is refused.
bool Parse(const std::string& text, Json::Value* root);

const int kMaxDepth = 1000;

// Told by Parse where the values of a text stand, for callers that show the
// text as the reader sees it. Positions are byte offsets into the text.
class ValueObserver {
 public:
  // The value of an object member named |name| (decoded) spans [start, end);
  // a string value's span includes its quotes.
  virtual void OnMemberValue(const std::string& name, size_t start, size_t end) = 0;
  // A string, a value or a member's name, spans [start, end), quotes
  // included, reads |decoded| and lies at nesting |depth| (as counted
  // against kMaxDepth).
  virtual void OnString(size_t start, size_t end, const std::string& decoded, int depth) = 0;
  // A comment, its marks included, spans [start, end) at nesting |depth|.
  virtual void OnComment(size_t start, size_t end, int depth) = 0;
  // The reading stops because the nesting went past kMaxDepth.
  virtual void OnTooDeep() = 0;

 protected:
  ~ValueObserver() = default;
};

// Parse that also tells |observer| (may be null) about the values as they
// are read, and sets |*end| to the position behind the first value. On
// failure the observer may have been told about values read before it.
// |depth| is the nesting the text's value starts at: a text read from inside
// a value of another text counts the nesting that value lies in, so that
// both readings together stay within kMaxDepth (and within the stack).
bool Parse(const std::string& text, Json::Value* root, ValueObserver* observer, size_t* end,
           int depth);

// Json::FastWriter: compact text ended by "\n". Doubles as "%#.16g" with
// trailing zeros cut to one after the last non-zero digit (0.1 -> 0.10,
// 2.0 -> 2.0). In strings, " \ \b \f \n \r \t get their short escapes, other
// bytes below 0x20 become \u00XX (upper-case hex), bytes from 0x80 up pass
// unchanged.
std::string FastWrite(const Json::Value& value);

// The length of FastWrite(value), worked out without writing the text.
size_t FastWriteSize(const Json::Value& value);

// The styled stream form (operator<< on a value): tab-indented, every object
// and multi-line array opening on a new line, ended by "\n". "null\n" for
// null.
std::string StyledWrite(const Json::Value& value);

}  // namespace json_compat

#endif  // COMPAT_JSON_JSON_COMPAT_H_
