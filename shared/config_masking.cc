#include "shared/config_masking.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "compat/json/json_compat.h"
#include "shared/config_scanner.h"
#include "shared/text_decoding.h"
#include "shared/url_passwords.h"

namespace {

const char kMask[] = "***";

// How many times one masking reads a text decoded from another (a string's
// content, a comment, a text decoded once more): each level reads what it
// holds once more, so the work of one masking stays linear in the text.
const int kMaxLevels = 4;

// True when no reading of |text| can find anything to hide: it spells no
// masked key, holds no URL's user info and no escape that could spell one.
// One pass over the text: most strings of a configuration are plainly clean.
bool PlainlyClean(const std::string& text) {
  const size_t size = text.size();
  for (size_t i = 0; i < size; ++i) {
    switch (text[i]) {
      case '\\':
      case '%':
      case '@':
        return false;
      case 's':
        if (text.compare(i, 6, "secret") == 0) return false;
        break;
      case 'g':
        if (text.compare(i, 8, "groupKey") == 0) return false;
        break;
      default:
        break;
    }
  }
  return true;
}

std::string MaskText(const std::string& text, int level, int depth, Json::Value* root,
                     bool* parsed);

// A text that the reader refuses, at decoding |level|.
std::string MaskBroken(const std::string& text, int level, int depth) {
  std::string masked;
  ScanConfigurationText(text, &masked);
  masked = HideUrlPasswords(std::move(masked));
  std::string decoded;
  if (DecodeOnce(masked, &decoded) &&
      MaskText(decoded, level + 1, depth, nullptr, nullptr) != decoded)
    return kMask;
  return masked;
}

// The spans of a parsed text that may not be shown as they stand: the values
// of masked members, and the strings and comments that could hide something.
// Collected while the text is read and masked after, so that the masking of
// a string never stacks on the reader's recursion.
class Spans final : public json_compat::ValueObserver {
 public:
  explicit Spans(int level) : level_(level) {}

  void OnMemberValue(const std::string& name, size_t start, size_t end) override {
    if (IsMaskedConfigurationKey(name)) spans_.push_back({start, end, Kind::kMaskedValue, {}, 0});
  }
  void OnString(size_t start, size_t end, const std::string& decoded, int depth) override {
    if (!PlainlyClean(decoded)) spans_.push_back({start, end, Kind::kString, decoded, depth});
  }
  void OnComment(size_t start, size_t end, int depth) override {
    spans_.push_back({start, end, Kind::kComment, {}, depth});
  }
  void OnTooDeep() override { too_deep_ = true; }

  bool too_deep() const { return too_deep_; }

  // |text| up to |end| with the spans masked.
  std::string Write(const std::string& text, size_t end) {
    // Spans nest or are apart; an outer one that is hidden hides the ones
    // inside it. A masked value comes before a string of the same span.
    std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) {
      if (a.start != b.start) return a.start < b.start;
      if (a.end != b.end) return a.end > b.end;
      return a.kind < b.kind;
    });
    std::string out;
    out.reserve(end);
    size_t shown = 0;
    for (const Span& span : spans_) {
      if (span.start < shown) continue;
      std::string replacement;
      if (!Replacement(text, span, &replacement)) continue;
      out.append(text, shown, span.start - shown);
      out += replacement;
      shown = span.end;
    }
    out.append(text, shown, end - shown);
    return out;
  }

 private:
  enum class Kind { kMaskedValue, kString, kComment };
  struct Span {
    size_t start;
    size_t end;
    Kind kind;
    std::string decoded;
    int depth;
  };

  // False when |span| is shown as it stands.
  bool Replacement(const std::string& text, const Span& span, std::string* replacement) const {
    const bool quoted = text[span.start] == '"';
    if (span.kind == Kind::kComment) {
      const std::string comment = text.substr(span.start, span.end - span.start);
      if (PlainlyClean(comment) ||
          MaskText(comment, level_ + 1, span.depth, nullptr, nullptr) == comment)
        return false;
    } else if (span.kind == Kind::kString) {
      const std::string masked =
          MaskText(span.decoded, level_ + 1, span.depth + 1, nullptr, nullptr);
      if (masked == span.decoded) return false;
      // Without escapes the string's text is its content, and so is the
      // masked content: it can be shown in its quotes.
      const auto first = text.begin() + static_cast<std::ptrdiff_t>(span.start);
      const auto last = text.begin() + static_cast<std::ptrdiff_t>(span.end);
      if (std::find(first, last, '\\') == last) {
        *replacement = "\"" + masked + "\"";
        return true;
      }
    }
    *replacement = quoted ? std::string("\"") + kMask + "\"" : kMask;
    return true;
  }

  const int level_;
  bool too_deep_ = false;
  std::vector<Span> spans_;
};

// Masks |text|, read at decoding |level| with its value at nesting |depth|;
// fills |*root| (when given) and |*parsed| (when given) as the reader does.
std::string MaskText(const std::string& text, int level, int depth, Json::Value* root,
                     bool* parsed) {
  if (parsed) *parsed = false;
  if (!root) {
    if (PlainlyClean(text)) return text;
    if (level > kMaxLevels) return kMask;
  }
  Spans spans(level);
  Json::Value unused;
  size_t end = 0;
  if (!json_compat::Parse(text, root ? root : &unused, &spans, &end, depth)) {
    // A decoded text too deep to read could be JSON the scanner misreads.
    if (spans.too_deep() && level > 0) return kMask;
    return MaskBroken(text, level, depth);
  }
  if (parsed) *parsed = true;
  std::string masked = spans.Write(text, end);
  if (end < text.size()) masked += MaskBroken(text.substr(end), level, depth);
  return masked;
}

}  // namespace

bool IsMaskedConfigurationKey(const std::string& key) {
  return key == "secret" || key == "groupKey";
}

bool ParseConfigurationText(const std::string& text, Json::Value* root, std::string* masked) {
  if (!masked) return json_compat::Parse(text, root);
  bool parsed = false;
  *masked = MaskText(text, 0, 0, root, &parsed);
  return parsed;
}

std::string MaskConfigurationText(const std::string& text) {
  return MaskText(text, 0, 0, nullptr, nullptr);
}
