/*
 * Undoes one layer of JavaScript backslash escapes and percent escapes. DecodeOnce scans the text
 * from left to right and passes each backslash to DecodeEscape, which answers the position behind
 * the escape, or its starting position when nothing could be decoded. Decoded output is not
 * scanned again.
 */
#include "shared/text_decoding.h"

#include <cstring>

namespace {

// The one-letter escapes and what each stands for.
const char kEscapeLetters[] = "bfnrtv";
// Paired by index with kEscapeLetters: both need the same order and length.
const char kEscapeMeanings[] = {'\b', '\f', '\n', '\r', '\t', '\v'};

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads |count| hex digits at |at| (before |end|) into |*code|.
bool ReadHex(const std::string& text, size_t at, size_t end, size_t count, unsigned* code) {
  // Order matters: with |at| past |end|, the unsigned difference would wrap to a huge count.
  if (end < at || end - at < count) return false;
  *code = 0;
  for (size_t i = at; i < at + count; ++i) {
    const int digit = HexValue(text[i]);
    if (digit < 0) return false;
    *code = *code * 16 + static_cast<unsigned>(digit);
  }
  return true;
}

// Codes from 0x80 up all become the single byte 0x80, not their UTF-8 form.
void AppendCode(unsigned code, std::string* out) {
  *out += code < 0x80 ? static_cast<char>(code) : '\x80';
}

// \u{X...}: the position behind the '}', or 0 when it is not one.
size_t BracedCode(const std::string& text, size_t open, size_t end, unsigned* code) {
  *code = 0;
  size_t i = open + 1;
  for (; i < end && text[i] != '}'; ++i) {
    const int digit = HexValue(text[i]);
    // Testing the size before multiplying keeps the number from overflowing, however many digits
    // follow.
    if (digit < 0 || *code > 0x10FFFF) return 0;
    *code = *code * 16 + static_cast<unsigned>(digit);
  }
  return i < end && i > open + 1 ? i + 1 : 0;
}

}  // namespace

// Needs |at| below |end|. CR LF is one break of 2 bytes; the three-byte forms are U+2028 and
// U+2029 in UTF-8.
size_t LineBreakLength(const std::string& text, size_t at, size_t end) {
  if (text[at] == '\r') return at + 1 < end && text[at + 1] == '\n' ? 2 : 1;
  if (text[at] == '\n') return 1;
  if (end - at >= 3 && text.compare(at, 2, "\xE2\x80") == 0 &&
      (text[at + 2] == '\xA8' || text[at + 2] == '\xA9'))
    return 3;
  return 0;
}

size_t DecodeEscape(const std::string& text, size_t at, size_t end, std::string* out) {
  const size_t next = at + 1;
  if (next >= end) return at;
  unsigned code = 0;
  if (text[next] == 'u' && next + 1 < end && text[next + 1] == '{') {
    const size_t behind = BracedCode(text, next + 1, end, &code);
    if (!behind) return at;
    AppendCode(code, out);
    return behind;
  }
  if (text[next] == 'u' || text[next] == 'x') {
    const size_t digits = text[next] == 'u' ? 4 : 2;
    if (!ReadHex(text, next + 1, end, digits, &code)) return at;
    AppendCode(code, out);
    return next + 1 + digits;
  }
  // JavaScript's octal escapes: \0 to \377, three digits at most.
  if (IsOctal(text[next])) {
    // Keeps the code within 255: \101 is 'A' (65), but \477 is \47 (39) followed by a plain 7.
    const size_t digits = text[next] <= '3' ? 3 : 2;
    size_t behind = next;
    for (; behind < end && behind < next + digits && IsOctal(text[behind]); ++behind)
      code = code * 8 + static_cast<unsigned>(text[behind] - '0');
    AppendCode(code, out);
    return behind;
  }
  const char* letter = std::strchr(kEscapeLetters, text[next]);
  // strchr also matches the terminating zero, whose index lies past the meanings.
  if (letter && text[next] != '\0') {
    *out += kEscapeMeanings[letter - kEscapeLetters];
    return next + 1;
  }
  const size_t line_break = LineBreakLength(text, next, end);
  // A line continuation: backslash and break vanish without output.
  if (line_break) return next + line_break;
  *out += text[next];
  return next + 1;
}

// |decoded| is cleared first, so it must not be |text| itself.
bool DecodeOnce(const std::string& text, std::string* decoded) {
  decoded->clear();
  decoded->reserve(text.size());
  bool changed = false;
  for (size_t i = 0; i < text.size();) {
    size_t behind = i;
    unsigned code = 0;
    if (text[i] == '\\') {
      behind = DecodeEscape(text, i, text.size(), decoded);
    } else if (text[i] == '%') {
      // A raw byte, unlike AppendCode's: %C3%A9 rebuilds a two-byte UTF-8 character.
      if (ReadHex(text, i + 1, text.size(), 2, &code)) {
        *decoded += static_cast<char>(code);
        behind = i + 3;
      } else if (i + 1 < text.size() && text[i + 1] == 'u' &&
                 ReadHex(text, i + 2, text.size(), 4, &code)) {
        AppendCode(code, decoded);
        behind = i + 6;
      }
    }
    // Undecoded characters are copied unchanged, which also keeps the loop advancing.
    if (behind == i) {
      *decoded += text[i++];
      continue;
    }
    changed = true;
    i = behind;
  }
  return changed;
}
