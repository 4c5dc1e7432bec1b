// Undoing the escapes that can hide a word from a reader of log text: the
// backslash escapes of JSON and JavaScript, and percent-encoding.
#ifndef SHARED_TEXT_DECODING_H_
#define SHARED_TEXT_DECODING_H_

#include <string>

// Decodes the backslash escape at |at| (text[at] is '\'), reading no further
// than |end|, and appends what it stands for to |*out|: \uXXXX, \u{X...},
// \xXX, octal \0 to \377 (three digits at most, as JavaScript reads them),
// the one-letter escapes (\b \f \n \r \t \v), nothing for a backslash
// before a line break (a continued line), and the character itself after
// any other backslash. A code point past ASCII is appended as the one
// byte 0x80: only ASCII can spell a word of interest. Returns the position
// behind the escape, or |at| (appending nothing) for an escape cut short or
// with bad digits.
size_t DecodeEscape(const std::string& text, size_t at, size_t end, std::string* out);

// The length of the line break at |at| (before |end|), as JavaScript
// knows them: \r\n, \r, \n, U+2028 or U+2029; else 0.
size_t LineBreakLength(const std::string& text, size_t at, size_t end);

// Decodes every backslash escape and every %XX (and %uXXXX) of |text| once,
// into |*decoded|; what is not a whole escape stays as it is. Returns false
// when there was nothing to decode (|*decoded| is then unspecified).
bool DecodeOnce(const std::string& text, std::string* decoded);

#endif  // SHARED_TEXT_DECODING_H_
