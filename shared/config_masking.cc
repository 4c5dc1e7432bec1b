#include "shared/config_masking.h"

namespace {

const char kMask[] = "***";

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' || c == '$';
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The scanner never tracks whether it is inside a string, so a stray quote in
// a broken text cannot hide a key from it, and keys of JSON texts quoted
// inside string values (\"secret\":\"...\") are found as well.
class Masker {
 public:
  explicit Masker(const std::string& text) : text_(text) {}

  std::string Run() {
    size_t i = 0;
    while (i < text_.size()) {
      size_t key_end = KeyEndAt(i);
      if (key_end != 0) {
        size_t colon = SkipBlanksAndComments(key_end);
        if (colon < text_.size() && text_[colon] == ':') {
          out_.append(text_, i, colon + 1 - i);
          i = MaskValue(colon + 1);
          continue;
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
    return out_;
  }

 private:
  // When a masked key starts at |i|, the position behind it; else 0.
  size_t KeyEndAt(size_t i) const {
    if (text_[i] == '"') {
      size_t end = 0;
      std::string name;
      if (DecodeQuotedName(i, &end, &name) && IsMaskedConfigurationKey(name))
        return end;
      return 0;
    }
    if (!IsWordChar(text_[i]) || (i > 0 && IsWordChar(text_[i - 1]))) return 0;
    size_t end = i;
    while (end < text_.size() && IsWordChar(text_[end])) ++end;
    if (!IsMaskedConfigurationKey(text_.substr(i, end - i))) return 0;
    // A closing quote of any kind may follow the bare name: 'secret', \"secret\".
    while (end < text_.size() && text_[end] == '\\') ++end;
    if (end < text_.size() && (text_[end] == '"' || text_[end] == '\'')) ++end;
    return end;
  }

  // Decodes the JSON string literal at |start| ('"'); false when it is not
  // closed or holds a broken escape.
  bool DecodeQuotedName(size_t start, size_t* end, std::string* name) const {
    for (size_t j = start + 1; j < text_.size(); ++j) {
      char c = text_[j];
      if (c == '"') {
        *end = j + 1;
        return true;
      }
      if (c != '\\') {
        *name += c;
        continue;
      }
      if (++j >= text_.size()) return false;
      switch (text_[j]) {
        case 'u': {
          if (text_.size() - j < 5) return false;
          unsigned code = 0;
          for (size_t k = j + 1; k <= j + 4; ++k) {
            int digit = HexValue(text_[k]);
            if (digit < 0) return false;
            code = code * 16 + static_cast<unsigned>(digit);
          }
          // Only ASCII matters for the two key names.
          *name += code < 0x80 ? static_cast<char>(code) : '\x80';
          j += 4;
          break;
        }
        case 'b': *name += '\b'; break;
        case 'f': *name += '\f'; break;
        case 'n': *name += '\n'; break;
        case 'r': *name += '\r'; break;
        case 't': *name += '\t'; break;
        default: *name += text_[j]; break;
      }
    }
    return false;
  }

  size_t SkipBlanksAndComments(size_t i) const {
    while (i < text_.size()) {
      if (IsBlank(text_[i])) {
        ++i;
      } else if (text_.compare(i, 2, "/*") == 0) {
        size_t close = text_.find("*/", i + 2);
        i = close == std::string::npos ? text_.size() : close + 2;
      } else if (text_.compare(i, 2, "//") == 0) {
        size_t line_end = text_.find_first_of("\r\n", i);
        i = line_end == std::string::npos ? text_.size() : line_end;
      } else {
        break;
      }
    }
    return i;
  }

  // Writes the value at |start| masked; returns the position behind it.
  size_t MaskValue(size_t start) {
    size_t i = SkipBlanksAndComments(start);
    out_.append(text_, start, i - start);
    if (i >= text_.size()) return i;
    size_t slashes = i;
    while (slashes < text_.size() && text_[slashes] == '\\') ++slashes;
    if (slashes < text_.size() &&
        (text_[slashes] == '"' || text_[slashes] == '\'')) {
      return MaskQuoted(i, slashes);
    }
    if (text_[i] == '{' || text_[i] == '[') {
      out_ += kMask;
      return ContainerEnd(i);
    }
    size_t end = i;
    while (end < text_.size() && !IsBlank(text_[end]) &&
           std::string(",}]\"'\\").find(text_[end]) == std::string::npos) {
      ++end;
    }
    if (end > i) out_ += kMask;
    return end;
  }

  // A quoted value whose opening quote at |quote| is preceded by the
  // backslashes from |start| (a value of a JSON text quoted inside a string).
  // It ends at the same quote preceded by a run of backslashes that, at that
  // level of quoting, escapes nothing.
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
      run = 0;
    }
    return text_.size();
  }

  // The position behind the bracket that closes the one at |open|, or the
  // end of the text. Brackets inside strings of either quote and inside
  // comments do not count, so neither can end the value early.
  size_t ContainerEnd(size_t open) const {
    int depth = 0;
    for (size_t j = open; j < text_.size(); ++j) {
      char c = text_[j];
      if (c == '"' || c == '\'') {
        for (++j; j < text_.size() && text_[j] != c; ++j) {
          if (text_[j] == '\\') ++j;
        }
      } else if (c == '/') {
        size_t after = SkipBlanksAndComments(j);
        if (after > j) j = after - 1;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if ((c == '}' || c == ']') && --depth == 0) {
        return j + 1;
      }
    }
    return text_.size();
  }

  const std::string& text_;
  std::string out_;
};

}  // namespace

bool IsMaskedConfigurationKey(const std::string& key) {
  return key == "secret" || key == "groupKey";
}

std::string MaskConfigurationText(const std::string& text) {
  return Masker(text).Run();
}
