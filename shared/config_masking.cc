#include "shared/config_masking.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "compat/json/json_compat.h"
#include "shared/url_passwords.h"

namespace {

const char kMask[] = "***";

// How many levels of JSON texts quoted inside string values one masking
// reads: each level reads what it holds once more, so the work of one
// masking stays linear in the text. A string that may hold JSON past the last
// level is hidden whole.
const int kMaxQuotedJsonLevels = 4;

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$';
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Texts that do not parse, and what follows a parsed text's first value. The
// scanner does not track whether it stands inside a string, so a stray quote
// cannot hide a key from it, and keys of JSON texts quoted inside strings
// (\"secret\":\"...\") are found too. Every part of the text is looked at a
// bounded number of times: no look-ahead runs past what it consumes, except
// over blanks.
class Scanner {
 public:
  Scanner(const std::string& text, std::string* out) : text_(text), out_(*out) {}

  void Run(size_t from) {
    size_t i = from;
    while (i < text_.size()) {
      const size_t key_end = KeyEndAt(i);
      if (key_end != 0) {
        size_t colon = key_end;
        while (colon < text_.size() && IsBlank(text_[colon])) ++colon;
        if (StartsComment(colon)) {
          out_.append(text_, i, colon - i);
          FailClosed(colon);
          return;
        }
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
  }

 private:
  // Longest quoted name worth decoding: "groupKey" with every letter as a
  // \u escape, and then some.
  static const size_t kMaxQuotedName = 64;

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
    if (text_[i] == '"' || text_[i] == '\'') {
      size_t end = 0;
      std::string name;
      if (DecodeQuotedName(i, &end, &name) && IsMaskedConfigurationKey(name)) return end;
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

  // Decodes the string literal at |start|, in the quotes found there ('"' or
  // '\''), with JSON's escapes; false when it is not closed within
  // kMaxQuotedName bytes or holds a broken escape.
  bool DecodeQuotedName(size_t start, size_t* end, std::string* name) const {
    const char mark = text_[start];
    const size_t limit = std::min(text_.size(), start + kMaxQuotedName);
    for (size_t j = start + 1; j < limit; ++j) {
      char c = text_[j];
      if (c == mark) {
        *end = j + 1;
        return true;
      }
      if (c != '\\') {
        *name += c;
        continue;
      }
      if (++j >= limit) return false;
      switch (text_[j]) {
        case 'u': {
          if (limit - j < 5) return false;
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
        case 'b':
          *name += '\b';
          break;
        case 'f':
          *name += '\f';
          break;
        case 'n':
          *name += '\n';
          break;
        case 'r':
          *name += '\r';
          break;
        case 't':
          *name += '\t';
          break;
        default:
          *name += text_[j];
          break;
      }
    }
    return false;
  }

  // Writes the value at |start| masked; returns the position behind it.
  size_t MaskValue(size_t start) {
    size_t i = start;
    while (i < text_.size() && IsBlank(text_[i])) ++i;
    out_.append(text_, start, i - start);
    if (i >= text_.size()) return i;
    if (StartsComment(i)) return FailClosed(i);
    size_t slashes = i;
    while (slashes < text_.size() && text_[slashes] == '\\') ++slashes;
    if (slashes < text_.size() && (text_[slashes] == '"' || text_[slashes] == '\'')) {
      return MaskQuoted(i, slashes);
    }
    if (text_[i] == '{' || text_[i] == '[') {
      out_ += kMask;
      return ContainerEnd(i);
    }
    // A bare value runs to the end of its member or line: blanks may stand
    // inside it (a passphrase of words). Blanks before that end are shown.
    size_t end = text_.find_first_of(",}]\r\n", i);
    if (end == std::string::npos) end = text_.size();
    size_t shown_from = end;
    while (shown_from > i && IsBlank(text_[shown_from - 1])) --shown_from;
    if (end > i) out_ += kMask;
    out_.append(text_, shown_from, end - shown_from);
    return end;
  }

  // A quoted value whose opening quote at |quote| is preceded by the
  // backslashes from |start| (a value of a JSON text quoted inside a string).
  // It ends at the same quote preceded by a run of backslashes that, at that
  // level of quoting, escapes nothing; without one it runs to the end.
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
      } else if (text_.compare(j, 2, "/*") == 0) {
        const size_t close = text_.find("*/", j + 2);
        if (close == std::string::npos) return text_.size();
        j = close + 1;
      } else if (text_.compare(j, 2, "//") == 0) {
        const size_t line_end = text_.find_first_of("\r\n", j);
        if (line_end == std::string::npos) return text_.size();
        j = line_end;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if ((c == '}' || c == ']') && --depth == 0) {
        return j + 1;
      }
    }
    return text_.size();
  }

  const std::string& text_;
  std::string& out_;
};

// How a text was read for masking.
enum class Reading { kParsed, kBroken, kTooDeep };

Reading MaskByStructure(const std::string& text, int level, int depth, Json::Value* root,
                        std::string* masked);

// True for a string value that may itself be a JSON text.
bool MayHoldJson(const std::string& decoded) {
  const size_t first = decoded.find_first_not_of(" \t\r\n");
  return first != std::string::npos && (decoded[first] == '{' || decoded[first] == '[');
}

// True when |decoded|, a string value lying at nesting |depth| of a text at
// quoting |level|, is not shown at all: it is a JSON text that holds a masked
// member, or one that cannot be read within the bounds of one masking.
bool HidesQuotedJson(const std::string& decoded, int level, int depth) {
  if (!MayHoldJson(decoded)) return false;
  // Past the last level read, a text that may be JSON is hidden unread.
  if (level >= kMaxQuotedJsonLevels) return true;
  Json::Value ignored;
  std::string masked;
  switch (MaskByStructure(decoded, level + 1, depth + 1, &ignored, &masked)) {
    case Reading::kParsed:
      return masked != decoded;
    case Reading::kTooDeep:
      return true;
    case Reading::kBroken:
      break;
  }
  // A broken text is hidden when the scanner finds a masked key in it.
  masked.clear();
  Scanner(decoded, &masked).Run(0);
  return masked != decoded;
}

// The spans of a text at quoting |level| that are not shown: the values of
// masked members and string values that hide quoted JSON.
class HiddenSpans final : public json_compat::ValueObserver {
 public:
  explicit HiddenSpans(int level) : level_(level) {}

  void OnMemberValue(const std::string& name, size_t start, size_t end) override {
    if (IsMaskedConfigurationKey(name)) spans_.emplace_back(start, end);
  }
  void OnStringValue(size_t start, size_t end, const std::string& decoded, int depth) override {
    if (HidesQuotedJson(decoded, level_, depth)) spans_.emplace_back(start, end);
  }
  void OnTooDeep() override { too_deep_ = true; }

  bool too_deep() const { return too_deep_; }

  // |text| up to |end| with the spans masked.
  void Write(const std::string& text, size_t end, std::string* out) {
    // Spans nest or are apart; an outer one hides the ones inside it.
    std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) {
      return a.first < b.first || (a.first == b.first && a.second > b.second);
    });
    size_t shown = 0;
    for (const Span& span : spans_) {
      if (span.first < shown) continue;
      out->append(text, shown, span.first - shown);
      if (text[span.first] == '"') {
        *out += "\"";
        *out += kMask;
        *out += "\"";
      } else {
        *out += kMask;
      }
      shown = span.second;
    }
    out->append(text, shown, end - shown);
  }

 private:
  typedef std::pair<size_t, size_t> Span;
  const int level_;
  bool too_deep_ = false;
  std::vector<Span> spans_;
};

// Reads |text|, a text at quoting |level| whose value starts at nesting
// |depth|, and when it parses writes it masked by its structure.
Reading MaskByStructure(const std::string& text, int level, int depth, Json::Value* root,
                        std::string* masked) {
  HiddenSpans hidden(level);
  size_t end = 0;
  if (!json_compat::Parse(text, root, &hidden, &end, depth))
    return hidden.too_deep() ? Reading::kTooDeep : Reading::kBroken;
  masked->clear();
  masked->reserve(text.size());
  hidden.Write(text, end, masked);
  // The reader ignores what follows the first value; the log shows it.
  Scanner(text, masked).Run(end);
  return Reading::kParsed;
}

}  // namespace

bool IsMaskedConfigurationKey(const std::string& key) {
  return key == "secret" || key == "groupKey";
}

bool ParseConfigurationText(const std::string& text, Json::Value* root, std::string* masked) {
  if (!masked) return json_compat::Parse(text, root);
  const bool parsed = MaskByStructure(text, 0, 0, root, masked) == Reading::kParsed;
  if (!parsed) {
    masked->clear();
    Scanner(text, masked).Run(0);
  }
  *masked = HideUrlPasswords(std::move(*masked));
  return parsed;
}

std::string MaskConfigurationText(const std::string& text) {
  Json::Value ignored;
  std::string masked;
  ParseConfigurationText(text, &ignored, &masked);
  return masked;
}
