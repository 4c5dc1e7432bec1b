#include "include/internal/cef_string.h"

namespace cef_internal {

namespace {

const char32_t kReplacement = 0xFFFD;

bool IsTrail(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes one code point starting at data[*i] and advances *i. Ill-formed
// input yields U+FFFD and consumes the maximal subpart of a well-formed
// sequence (at least one byte), the rule Unicode recommends and Chromium
// follows, so one bad lead byte never swallows the valid text after it.
char32_t DecodeOne(const unsigned char* data, size_t length, size_t* i) {
  const unsigned char lead = data[(*i)++];
  if (lead < 0x80) return lead;

  int trail_count;
  char32_t cp;
  // Bounds of the first trail byte; the later ones are always 80..BF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail_count = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail_count = 2;
    cp = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;  // no overlong forms
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail_count = 3;
    cp = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;  // no overlong forms
    if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return kReplacement;  // C0, C1, F5..FF or a stray trail byte
  }

  for (int n = 0; n < trail_count; ++n) {
    if (*i >= length) return kReplacement;
    const unsigned char c = data[*i];
    const bool in_range = n == 0 ? (c >= lo && c <= hi) : IsTrail(c);
    if (!in_range) return kReplacement;  // c starts the next sequence
    cp = (cp << 6) | (c & 0x3F);
    ++*i;
  }
  return cp;
}

void AppendUTF8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsLeadSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsTrailSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::u16string UTF8ToUTF16(const char* data, size_t length) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
  std::u16string out;
  out.reserve(length);
  size_t i = 0;
  while (i < length) {
    const char32_t cp = DecodeOne(bytes, length, &i);
    if (cp < 0x10000) {
      out.push_back(static_cast<char16_t>(cp));
    } else {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

std::string UTF16ToUTF8(const char16_t* data, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    const char16_t c = data[i];
    if (IsLeadSurrogate(c) && i + 1 < length && IsTrailSurrogate(data[i + 1])) {
      AppendUTF8(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (data[i + 1] - 0xDC00),
                 &out);
      ++i;
    } else if (IsLeadSurrogate(c) || IsTrailSurrogate(c)) {
      AppendUTF8(kReplacement, &out);
    } else {
      AppendUTF8(c, &out);
    }
  }
  return out;
}

}  // namespace cef_internal
