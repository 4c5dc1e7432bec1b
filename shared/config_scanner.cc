#include "shared/config_scanner.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "shared/config_masking.h"
#include "shared/text_decoding.h"

namespace {

const char kMask[] = "***";

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$';
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool IsQuote(char c) { return c == '"' || c == '\'' || c == '`'; }

// The scanner does not track whether it stands inside a string, so a stray
// quote cannot hide a key from it, and keys of JSON texts quoted inside
// strings (\"secret\":\"...\") are found too. Every part of the text is
// looked at a bounded number of times: no look-ahead runs past what it
// consumes, except over blanks.
class Scanner {
 public:
  Scanner(const std::string& text, std::string* out) : text_(text), out_(*out) {}

  void Run() {
    size_t i = 0;
    while (i < text_.size()) {
      const size_t key_end = KeyEndAt(i);
      if (key_end != 0) {
        size_t separator = SkipBlanks(key_end);
        // A computed name of JavaScript: ["secret"]: ...
        if (separator < text_.size() && text_[separator] == ']')
          separator = SkipBlanks(separator + 1);
        // A comment, or what may be a blank of another script, can stand
        // before the separator of a lenient reader.
        if (StartsComment(separator) ||
            (separator < text_.size() && static_cast<unsigned char>(text_[separator]) >= 0x80)) {
          out_.append(text_, i, separator - i);
          FailClosed(separator);
          return;
        }
        if (separator < text_.size() && (text_[separator] == ':' || text_[separator] == '=')) {
          out_.append(text_, i, separator + 1 - i);
          i = MaskValue(separator + 1, text_[separator] == '=');
          continue;
        }
        // Anything else after the name, but the end of the text or of a
        // comment, may be its value in a form not known here ("secret S1",
        // <secret>S1</secret>): fail closed.
        if (separator < text_.size() && text_.compare(separator, 2, "*/") != 0) {
          out_.append(text_, i, key_end - i);
          FailClosed(key_end);
          return;
        }
      }
      // Copy a whole word at once so that its tail is not taken for a key.
      size_t next = i + 1;
      if (IsWordChar(text_[i])) {
        while (next < text_.size() && IsWordChar(text_[next])) ++next;
      }
      out_.append(text_, i, next - i);
      i = next;
    }
  }

 private:
  // Longest quoted name worth decoding: "groupKey" with every letter as a
  // \u escape, and then some.
  static const size_t kMaxQuotedName = 64;

  size_t SkipBlanks(size_t i) const {
    while (i < text_.size() && IsBlank(text_[i])) ++i;
    return i;
  }

  bool StartsComment(size_t i) const {
    return text_.compare(i, 2, "/*") == 0 || text_.compare(i, 2, "//") == 0;
  }

  // Where a value's end cannot be told: the rest of the text from |from| on
  // is not shown.
  size_t FailClosed(size_t from) {
    if (from < text_.size()) out_ += kMask;
    return text_.size();
  }

  // When a masked key starts at |i|, the position behind it; else 0.
  size_t KeyEndAt(size_t i) const {
    size_t end = 0;
    std::string name;
    if (IsQuote(text_[i])) {
      if (DecodeQuotedName(i, &end, &name) && IsMaskedConfigurationKey(name)) return end;
      return 0;
    }
    if (i > 0 && IsWordChar(text_[i - 1])) return 0;
    if (!DecodeBareName(i, &end, &name) || !IsMaskedConfigurationKey(name)) return 0;
    // A closing quote of any kind may follow the bare name: 'secret',
    // \"secret\", `secret`.
    while (end < text_.size() && text_[end] == '\\') ++end;
    if (end < text_.size() && IsQuote(text_[end])) ++end;
    return end;
  }

  // Decodes the string literal at |start|, in the quotes found there ('"',
  // '\'' or '`'), with JavaScript's escapes; false when it is not closed
  // within kMaxQuotedName bytes or holds a broken escape.
  bool DecodeQuotedName(size_t start, size_t* end, std::string* name) const {
    const char mark = text_[start];
    const size_t limit = std::min(text_.size(), start + kMaxQuotedName);
    for (size_t j = start + 1; j < limit;) {
      const char c = text_[j];
      if (c == mark) {
        *end = j + 1;
        return true;
      }
      if (c != '\\') {
        *name += c;
        ++j;
        continue;
      }
      const size_t behind = DecodeEscape(text_, j, limit, name);
      if (behind == j) return false;
      j = behind;
    }
    return false;
  }

  // Decodes the name at |start| written as JavaScript's identifiers are: word
  // characters and \u escapes. False when there is none, or it does not end
  // within kMaxQuotedName bytes.
  bool DecodeBareName(size_t start, size_t* end, std::string* name) const {
    const size_t limit = std::min(text_.size(), start + kMaxQuotedName);
    size_t j = start;
    while (j < limit) {
      if (IsWordChar(text_[j])) {
        *name += text_[j++];
        continue;
      }
      if (text_[j] != '\\' || j + 1 >= limit || text_[j + 1] != 'u') break;
      const size_t behind = DecodeEscape(text_, j, limit, name);
      if (behind == j) return false;
      j = behind;
    }
    *end = j;
    return j > start && (j < limit || limit == text_.size());
  }

  // Writes the value at |start| masked; returns the position behind it. A
  // value ends before the next ',', '}' or ']' outside its brackets, strings,
  // regular expressions and comments (a JavaScript expression), or of |form|
  // text before the next '&'. A quoted value keeps its quotes; whatever of the
  // value follows them is masked too.
  size_t MaskValue(size_t start, bool form) {
    const size_t i = SkipBlanks(start);
    out_.append(text_, start, i - start);
    if (i >= text_.size()) return i;
    if (StartsComment(i)) return FailClosed(i);
    size_t slashes = i;
    while (slashes < text_.size() && text_[slashes] == '\\') ++slashes;
    size_t from = i;
    if (slashes < text_.size() && IsQuote(text_[slashes])) {
      from = MaskQuoted(i, slashes);
      // A string of a text quoted inside a string: decoded and masked once
      // more as a whole, which reads what follows it.
      if (slashes > i) return from;
    }
    // Blanks and line breaks may stand inside a bare value (a passphrase of
    // words, a value continued on the next line). Blanks before its end are
    // shown. Before the value stands its separator; before the rest of a
    // quoted one, its closing quote.
    size_t end =
        form ? text_.find('&', from) : ExpressionEnd(from, from > i ? from - 1 : start - 1);
    if (end == std::string::npos) end = text_.size();
    size_t shown_from = end;
    while (shown_from > from && IsBlank(text_[shown_from - 1])) --shown_from;
    if (shown_from > from) out_ += kMask;
    out_.append(text_, shown_from, end - shown_from);
    return end;
  }

  // A quoted value whose opening quote at |quote| is preceded by the
  // backslashes from |start| (a value of a JSON text quoted inside a string).
  // It ends at the same quote preceded by a run of backslashes that, at that
  // level of quoting, escapes nothing; without one it runs to the end, and
  // so does a backquoted one from a substitution on (${...} is code).
  size_t MaskQuoted(size_t start, size_t quote) {
    const char mark = text_[quote];
    const size_t level = quote - start;
    out_.append(text_, start, quote + 1 - start);
    out_ += kMask;
    size_t run = 0;
    for (size_t j = quote + 1; j < text_.size(); ++j) {
      if (text_[j] == '\\') {
        ++run;
        continue;
      }
      if (text_[j] == mark && run >= level && run % (2 * (level + 1)) == level) {
        out_.append(text_, j - level, level + 1);
        return j + 1;
      }
      if (mark == '`' && text_.compare(j, 2, "${") == 0) return text_.size();
      run = 0;
    }
    return text_.size();
  }

  // The position behind the string literal at |quote|, or 0 when it is not
  // closed or, backquoted, holds a substitution (${...} is code).
  size_t StringEnd(size_t quote) const {
    const char mark = text_[quote];
    for (size_t j = quote + 1; j < text_.size(); ++j) {
      if (text_[j] == '\\') {
        ++j;
      } else if (text_[j] == mark) {
        return j + 1;
      } else if (mark == '`' && text_.compare(j, 2, "${") == 0) {
        return 0;
      }
    }
    return 0;
  }

  // The position behind the regular-expression literal at |open| (a '/'),
  // or 0 when it is not closed on its line.
  size_t RegexEnd(size_t open) const {
    bool in_class = false;
    for (size_t j = open + 1; j < text_.size(); ++j) {
      const char c = text_[j];
      if (c == '\r' || c == '\n') return 0;
      if (c == '\\') {
        ++j;
      } else if (c == '[' || c == ']') {
        in_class = c == '[';
      } else if (c == '/' && !in_class) {
        return j + 1;
      }
    }
    return 0;
  }

  // The position of the last byte of the first line break from |from| on
  // (\r, \n, U+2028 or U+2029, where JavaScript's line comments end), or npos.
  size_t LineBreakFrom(size_t from) const {
    for (size_t j = text_.find_first_of("\r\n\xE2", from); j != std::string::npos;
         j = text_.find_first_of("\r\n\xE2", j + 1)) {
      const size_t length = LineBreakLength(text_, j, text_.size());
      if (length) return j + length - 1;
    }
    return std::string::npos;
  }

  enum class Slash { kDivision, kRegex, kUnknown };

  // What a '/' after the character at |at| (the last one read outside
  // strings, comments and blanks) starts: a regular expression after one
  // that ends no operand or a word that an expression follows, a division
  // after an operand. After ')' (an operand, or the condition of an if),
  // '}' (an object, or a block), something not ASCII (a letter, or a blank
  // of another script) or a word that may name a variable or an operator, it
  // cannot be told. |before_word| is the last character read before the word
  // that ends at |at|.
  Slash SlashAfter(size_t at, size_t before_word) const {
    const char c = text_[at];
    if (c == ')' || c == '}' || static_cast<unsigned char>(c) >= 0x80) return Slash::kUnknown;
    // a++ / 2
    if ((c == '+' || c == '-') && at > 0 && text_[at - 1] == c) return Slash::kDivision;
    if (!IsWordChar(c)) {
      return c != '\0' && std::strchr("([{,:;=!&|?+-*/%<>~^", c) ? Slash::kRegex : Slash::kDivision;
    }
    static const char* const kKeywords[] = {"case",  "delete",     "do",  "else",
                                            "in",    "instanceof", "new", "return",
                                            "throw", "typeof",     "void"};
    static const char* const kEither[] = {"await", "of", "yield"};
    // A property's name (a.in / 2), unless the '.' may end a number (1. in /a/).
    if (text_[before_word] == '.') {
      const bool number =
          before_word > 0 && text_[before_word - 1] >= '0' && text_[before_word - 1] <= '9';
      return number ? Slash::kUnknown : Slash::kDivision;
    }
    size_t start = at;
    while (start > 0 && IsWordChar(text_[start - 1])) --start;
    const std::string word = text_.substr(start, at + 1 - start);
    if (std::find(std::begin(kEither), std::end(kEither), word) != std::end(kEither))
      return Slash::kUnknown;
    return std::find(std::begin(kKeywords), std::end(kKeywords), word) != std::end(kKeywords)
               ? Slash::kRegex
               : Slash::kDivision;
  }

  // The position of the ',', '}' or ']' that ends the expression at |start|,
  // outside its brackets, strings, regular expressions and comments, or the
  // end of the text; |last| is the last character read before it outside
  // blanks. A ')' that closes nothing ends nothing; a bracket closed by
  // another kind, or a comment written as in HTML (a script's or a
  // module's), leaves its end untold.
  size_t ExpressionEnd(size_t start, size_t last) const {
    std::string closers;  // of the brackets open, the innermost last
    size_t before_word = last;
    size_t regex_last = std::string::npos;  // the closing '/' of the last regular expression
    for (size_t j = start; j < text_.size(); ++j) {
      const char c = text_[j];
      if (c == '/' && text_.compare(j, 2, "/*") == 0) {
        const size_t close = text_.find("*/", j + 2);
        if (close == std::string::npos) return text_.size();
        j = close + 1;
        continue;
      }
      if (c == '/' && text_.compare(j, 2, "//") == 0) {
        j = LineBreakFrom(j);
        if (j == std::string::npos) return text_.size();
        continue;
      }
      if (IsBlank(c)) continue;
      if ((c == '<' && text_.compare(j, 4, "<!--") == 0) ||
          (c == '-' && text_.compare(j, 3, "-->") == 0))
        return text_.size();
      if (IsWordChar(c) && !(IsWordChar(text_[last]) && last + 1 == j)) before_word = last;
      // After a regular expression, a '/' divides; after a division, it starts one.
      Slash slash = Slash::kDivision;
      if (c == '/' && last != regex_last) slash = SlashAfter(last, before_word);
      if (slash == Slash::kUnknown) return text_.size();
      if (IsQuote(c) || slash == Slash::kRegex) {
        const size_t behind = IsQuote(c) ? StringEnd(j) : RegexEnd(j);
        if (!behind) return text_.size();
        j = behind - 1;
        if (!IsQuote(c)) regex_last = j;
      } else if (c == '{' || c == '[' || c == '(') {
        closers += c == '{' ? '}' : c == '[' ? ']' : ')';
      } else if (c == '}' || c == ']' || c == ')') {
        if (closers.empty()) {
          if (c != ')') return j;
        } else if (closers.back() == c) {
          closers.pop_back();
        } else {
          return text_.size();
        }
      } else if (c == ',' && closers.empty()) {
        return j;
      }
      last = j;
    }
    return text_.size();
  }

  const std::string& text_;
  std::string& out_;
};

}  // namespace

void ScanConfigurationText(const std::string& text, std::string* out) { Scanner(text, out).Run(); }
