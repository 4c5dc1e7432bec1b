#include "shared/string_util.h"

#include <algorithm>
#include <array>

#include <boost/algorithm/string/find_format.hpp>
#include <boost/algorithm/string/finder.hpp>
#include <boost/format.hpp>

std::string ToLower(const std::string& text) {
  // Only A to Z change: the default POSIX locale's mapping, without handing
  // negative char values (UTF-8 bytes) to the C library.
  std::string lower = text;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

namespace {

// Whether EscapeString writes |c| as "\xNN". A switch, not Boost's any-of
// set: EscapedSize counts with it on every bounce.
bool IsEscaped(char c) {
  switch (c) {
    case '\\':
    case '"':
    case '\'':
    case '\n':
    case '\r':
    case '\t':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string character_escaper::Escape(char c) {
  // Boost Format parses its format text and builds a stream on every use,
  // which made escaping a long text many times slower than copying it: each
  // of the 256 escapes is formatted once, on first use.
  static const std::array<std::string, 256> kEscapes = [] {
    std::array<std::string, 256> escapes;
    for (int code = 0; code < 256; ++code) escapes[code] = (boost::format("\\x%02x") % code).str();
    return escapes;
  }();
  return kEscapes[static_cast<unsigned char>(c)];
}

std::string EscapeString(const std::string& text) {
  // Token compression off: two quotes in a row are two matches, two escapes.
  return boost::algorithm::find_format_all_copy(
      text, boost::algorithm::token_finder(IsEscaped, boost::algorithm::token_compress_off),
      character_escaper());
}

size_t EscapedSize(const std::string& text) {
  // "\xNN": three bytes more for each escaped character.
  return text.size() + 3 * static_cast<size_t>(std::count_if(text.begin(), text.end(), IsEscaped));
}
