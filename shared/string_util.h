// Byte-wise string helpers for the program's UTF-8 std::string texts.
#ifndef SHARED_STRING_UTIL_H_
#define SHARED_STRING_UTIL_H_

#include <cstddef>
#include <string>

// Returns a copy of |text| with the ASCII letters A to Z lower-cased; every
// other byte, including each byte of a multi-byte UTF-8 sequence, is kept.
std::string ToLower(const std::string& text);

// Returns a copy of |text| that is safe between the quotes of a JavaScript
// string literal: backslash, double quote, single quote, line feed, carriage
// return and tab each become "\x" and two lower-case hex digits. Each escape
// stands for exactly one character; nothing else changes.
std::string EscapeString(const std::string& text);

// The length of EscapeString(text), worked out without escaping it.
size_t EscapedSize(const std::string& text);

// Boost String Algorithm formatter used by EscapeString: one "\xNN" escape
// for each character of the matched range, in order.
struct character_escaper {
  template <typename FindResultT>
  std::string operator()(const FindResultT& match) const {
    std::string escaped;
    for (auto it = match.begin(); it != match.end(); ++it) {
      escaped += Escape(*it);
    }
    return escaped;
  }

 private:
  static std::string Escape(char c);
};

#endif  // SHARED_STRING_UTIL_H_
