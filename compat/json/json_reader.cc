// A reader that gives jsoncpp 0.5's results (see json_compat.h). Unlike that
// version it bounds nesting, keeps NUL characters in strings, requires a ','
// between the elements of an array and between the members of an object
// (0.5 took any token after a comment there), and refuses a ',' before the
// '}' of an object (0.5 took it when the last member's name was empty).
#include <cstdio>
#include <string>
#include <utility>

#include "compat/json/json_compat.h"

namespace json_compat {
namespace {

// kArraySeparator is the ',' of objects as well as of arrays, and kMemberSeparator the ':' behind
// a name. kEnd also stands for a NUL byte where a token would begin.
enum class TokenType {
  kEnd,
  kObjectBegin,
  kObjectEnd,
  kArrayBegin,
  kArrayEnd,
  kString,
  kNumber,
  kTrue,
  kFalse,
  kNull,
  kArraySeparator,
  kMemberSeparator,
  kComment,
  kError,
};

struct Token {
  TokenType type;
  size_t start;
  size_t end;
};

// A recursive-descent reader for one text. ReadToken cuts off the next token at pos_, ReadValue
// chooses by its type, and ReadObject and ReadArray call ReadValue again for what they hold. The
// first failure goes straight up through all of them; nothing is skipped or repaired.
class Reader {
 public:
  Reader(const std::string& text, ValueObserver* observer) : text_(text), observer_(observer) {}

  bool ReadDocument(Json::Value* root, int depth) { return ReadValue(root, depth, nullptr); }
  size_t position() const { return pos_; }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  // The next character, or 0 at the end (0.5 read a NUL byte as the end too).
  char Next() { return AtEnd() ? 0 : text_[pos_++]; }

  void SkipSpaces() {
    while (!AtEnd()) {
      char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
      ++pos_;
    }
  }

  bool Match(const char* rest, size_t length) {
    // pos_ is at most the text's size, so the subtraction cannot wrap. The character behind the
    // word is not looked at: truex gives the token true and leaves the x for the next read.
    if (text_.size() - pos_ < length) return false;
    if (text_.compare(pos_, length, rest) != 0) return false;
    pos_ += length;
    return true;
  }

  bool ReadString() {
    char c = 0;
    // Asks AtEnd instead of looking for 0, so a NUL byte is an ordinary character inside a string.
    while (!AtEnd()) {
      c = Next();
      if (c == '\\') {
        // Steps over whatever follows the backslash, so an escaped quote does not end the string.
        // DecodeString settles later whether the escape is valid.
        Next();
      } else if (c == '"') {
        return true;
      }
    }
    return false;
  }

  bool ReadComment() {
    char c = Next();
    if (c == '*') {
      // The search starts behind the opening star, so that star cannot also serve as the closing
      // one.
      size_t close = text_.find("*/", pos_);
      if (close == std::string::npos) return false;
      pos_ = close + 2;
      return true;
    }
    if (c == '/') {
      while (!AtEnd()) {
        c = Next();
        if (c == '\r' || c == '\n') break;
      }
      return true;
    }
    return false;
  }

  // Takes the whole run of characters that may occur in a number without checking their order;
  // DecodeNumber then sorts integers from reals.
  void ReadNumber() {
    while (!AtEnd()) {
      char c = text_[pos_];
      bool digit = c >= '0' && c <= '9';
      if (!digit && c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-') break;
      ++pos_;
    }
  }

  Token ReadToken() {
    SkipSpaces();
    Token token{TokenType::kError, pos_, pos_};
    bool ok = true;
    char c = Next();
    switch (c) {
      case '{':
        token.type = TokenType::kObjectBegin;
        break;
      case '}':
        token.type = TokenType::kObjectEnd;
        break;
      case '[':
        token.type = TokenType::kArrayBegin;
        break;
      case ']':
        token.type = TokenType::kArrayEnd;
        break;
      case '"':
        token.type = TokenType::kString;
        ok = ReadString();
        break;
      case '/':
        token.type = TokenType::kComment;
        ok = ReadComment();
        break;
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
      case '-':
        token.type = TokenType::kNumber;
        ReadNumber();
        break;
      case 't':
        token.type = TokenType::kTrue;
        ok = Match("rue", 3);
        break;
      case 'f':
        token.type = TokenType::kFalse;
        ok = Match("alse", 4);
        break;
      case 'n':
        token.type = TokenType::kNull;
        ok = Match("ull", 3);
        break;
      case ',':
        token.type = TokenType::kArraySeparator;
        break;
      case ':':
        token.type = TokenType::kMemberSeparator;
        break;
      case 0:
        token.type = TokenType::kEnd;
        break;
      default:
        ok = false;
        break;
    }
    if (!ok) token.type = TokenType::kError;
    token.end = pos_;
    return token;
  }

  // |depth| is the nesting the comments stand at.
  Token ReadTokenSkippingComments(int depth) {
    Token token = ReadToken();
    while (token.type == TokenType::kComment) {
      if (observer_) observer_->OnComment(token.start, token.end, depth);
      token = ReadToken();
    }
    return token;
  }

  // Reads one value; |*start| (when given) is where its first token begins.
  bool ReadValue(Json::Value* value, int depth, size_t* start) {
    // Checked before any token is read, which also bounds the recursion. From a start at depth 0,
    // an empty array at depth 1000 still passes, because ReadArray returns without coming back
    // here; one with an element asks for depth 1001 and is refused.
    if (depth > kMaxDepth) {
      if (observer_) observer_->OnTooDeep();
      return false;
    }
    Token token = ReadTokenSkippingComments(depth);
    if (start) *start = token.start;
    switch (token.type) {
      case TokenType::kObjectBegin:
        return ReadObject(value, depth);
      case TokenType::kArrayBegin:
        return ReadArray(value, depth);
      case TokenType::kNumber:
        return DecodeNumber(token, value);
      case TokenType::kString: {
        std::string decoded;
        if (!DecodeString(token, &decoded)) return false;
        if (observer_) observer_->OnString(token.start, token.end, decoded, depth);
        *value = Json::Value(decoded);
        return true;
      }
      case TokenType::kTrue:
        *value = Json::Value(true);
        return true;
      case TokenType::kFalse:
        *value = Json::Value(false);
        return true;
      case TokenType::kNull:
        *value = Json::Value();
        return true;
      // Closing brackets, separators, errors and the end of the text are not values: [1,] fails
      // here, with ']' in place of an element.
      default:
        return false;
    }
  }

  bool ReadObject(Json::Value* value, int depth) {
    *value = Json::Value(Json::objectValue);
    // A '}' may stand in place of a name just at the start: {} is accepted, while {"a":1,} reaches
    // its '}' with |first| already false and fails the string check.
    bool first = true;
    while (true) {
      Token name_token = ReadTokenSkippingComments(depth + 1);
      if (first && name_token.type == TokenType::kObjectEnd) return true;
      first = false;
      if (name_token.type != TokenType::kString) return false;
      std::string name;
      if (!DecodeString(name_token, &name)) return false;
      if (observer_) observer_->OnString(name_token.start, name_token.end, name, depth + 1);
      // The plain ReadToken hands back a comment as a token, which is how one in front of the ':'
      // gets refused.
      if (ReadToken().type != TokenType::kMemberSeparator) return false;
      // A repeated name is read into the same slot: the later value wins.
      size_t value_start = 0;
      // ReadValue assigns the slot as a whole, so values are not merged: {"a":{"x":1},"a":{"y":2}}
      // leaves a with y alone.
      if (!ReadValue(&(*value)[name], depth + 1, &value_start)) return false;
      // Must come before the separator is read, while pos_ is still the end of the value. Inner
      // members are reported first: {"a":{"b":1}} gives b, then a.
      if (observer_) observer_->OnMemberValue(name, value_start, pos_);
      Token separator = ReadTokenSkippingComments(depth + 1);
      if (separator.type == TokenType::kObjectEnd) return true;
      if (separator.type != TokenType::kArraySeparator) return false;
    }
  }

  bool ReadArray(Json::Value* value, int depth) {
    *value = Json::Value(Json::arrayValue);
    SkipSpaces();
    // Looks at the raw character, so comments are not skipped. An array holding just a comment
    // goes on to ReadValue, which meets the ']' and fails.
    if (!AtEnd() && text_[pos_] == ']') {
      ++pos_;
      return true;
    }
    Json::ArrayIndex index = 0;
    while (true) {
      if (!ReadValue(&(*value)[index++], depth + 1, nullptr)) return false;
      Token separator = ReadTokenSkippingComments(depth + 1);
      if (separator.type == TokenType::kArrayEnd) return true;
      if (separator.type != TokenType::kArraySeparator) return false;
    }
  }

  bool DecodeNumber(const Token& token, Json::Value* value) {
    for (size_t i = token.start; i < token.end; ++i) {
      char c = text_[i];
      if (c == '.' || c == 'e' || c == 'E' || c == '+' || (c == '-' && i != token.start))
        return DecodeDouble(token, value);
    }
    size_t i = token.start;
    bool negative = text_[i] == '-';
    if (negative) ++i;
    const unsigned int threshold = (negative ? 2147483648u : 4294967295u) / 10;
    unsigned int number = 0;
    for (; i < token.end; ++i) {
      // Tested before each digit is added, so the next line cannot overflow: the largest integers
      // are 4294967289 and, with a sign, -2147483639. 4294967290 becomes a real although it would
      // fit, because its first nine digits equal the threshold.
      if (number >= threshold) return DecodeDouble(token, value);
      number = number * 10 + static_cast<unsigned int>(text_[i] - '0');
    }
    // The digits were gathered unsigned, so the number is widened before the sign is put on;
    // negating it unsigned would wrap.
    if (negative) {
      *value = Json::Value(static_cast<Json::Int>(-static_cast<long long>(number)));
    } else if (number <= 2147483647u) {
      *value = Json::Value(static_cast<Json::Int>(number));
    } else {
      *value = Json::Value(static_cast<Json::UInt>(number));
    }
    return true;
  }

  bool DecodeDouble(const Token& token, Json::Value* value) {
    std::string buffer = text_.substr(token.start, token.end - token.start);
    double number = 0;
    // Fails when the token does not begin with a number, as in -e5.
    if (std::sscanf(buffer.c_str(), "%lf", &number) != 1) return false;
    *value = Json::Value(number);
    return true;
  }

  static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Four hex digits at |*current| (before |end|).
  bool DecodeEscapeDigits(size_t* current, size_t end, unsigned int* unit) {
    // |end| is the position of the closing quote, so digits are not taken from beyond the string.
    if (end - *current < 4) return false;
    *unit = 0;
    for (int i = 0; i < 4; ++i) {
      int digit = HexValue(text_[(*current)++]);
      if (digit < 0) return false;
      *unit = *unit * 16 + static_cast<unsigned int>(digit);
    }
    return true;
  }

  bool DecodeCodePoint(size_t* current, size_t end, unsigned int* code) {
    if (!DecodeEscapeDigits(current, end, code)) return false;
    if (*code < 0xD800 || *code > 0xDBFF) return true;
    // A high surrogate must be followed by a second \u escape.
    if (end - *current < 6) return false;
    if (text_[*current] != '\\' || text_[*current + 1] != 'u') return false;
    *current += 2;
    // Each half gives its low ten bits: D83D and DE00 make 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600.
    unsigned int low = 0;
    if (!DecodeEscapeDigits(current, end, &low)) return false;
    *code = 0x10000 + ((*code & 0x3FF) << 10) + (low & 0x3FF);
    return true;
  }

  // Appends one to four bytes. 0x20AC falls in the three-byte range and becomes E2 82 AC; code 0
  // is appended as a real NUL byte.
  static void AppendUtf8(unsigned int code, std::string* out) {
    if (code <= 0x7F) {
      *out += static_cast<char>(code);
    } else if (code <= 0x7FF) {
      *out += static_cast<char>(0xC0 | (code >> 6));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code <= 0xFFFF) {
      *out += static_cast<char>(0xE0 | (code >> 12));
      *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      *out += static_cast<char>(0xF0 | (code >> 18));
      *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  bool DecodeString(const Token& token, std::string* decoded) {
    size_t current = token.start + 1;
    size_t end = token.end - 1;
    // Made once at the most it can take, never grown by doubling: a long
    // string then costs its length once more, not up to three times.
    decoded->reserve(decoded->size() + (end - current));
    while (current != end) {
      char c = text_[current++];
      if (c != '\\') {
        *decoded += c;
        continue;
      }
      if (current == end) return false;
      char escape = text_[current++];
      switch (escape) {
        case '"':
          *decoded += '"';
          break;
        case '/':
          *decoded += '/';
          break;
        case '\\':
          *decoded += '\\';
          break;
        case 'b':
          *decoded += '\b';
          break;
        case 'f':
          *decoded += '\f';
          break;
        case 'n':
          *decoded += '\n';
          break;
        case 'r':
          *decoded += '\r';
          break;
        case 't':
          *decoded += '\t';
          break;
        case 'u': {
          unsigned int code = 0;
          if (!DecodeCodePoint(&current, end, &code)) return false;
          AppendUtf8(code, decoded);
          break;
        }
        default:
          return false;
      }
    }
    return true;
  }

  // Refers to the caller's string, which must therefore outlive the Reader.
  const std::string& text_;
  ValueObserver* const observer_;
  size_t pos_ = 0;
};

}  // namespace

bool Parse(const std::string& text, Json::Value* root) {
  size_t end = 0;
  return Parse(text, root, nullptr, &end, 0);
}

bool Parse(const std::string& text, Json::Value* root, ValueObserver* observer, size_t* end,
           int depth) {
  Reader reader(text, observer);
  // Filled first and moved out on success, so a failure halfway leaves |*root| and |*end| as they
  // were. For the text 12 x the end is 2: the space and the x are not read.
  Json::Value value;
  if (!reader.ReadDocument(&value, depth)) return false;
  *root = std::move(value);
  *end = reader.position();
  return true;
}

}  // namespace json_compat
