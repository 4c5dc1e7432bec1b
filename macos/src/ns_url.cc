#include "Foundation/NSURL.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace {

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// RFC 3986's unreserved, sub-delims and the general delimiters ':', '/',
// '?', '@' (the others, '#', '[', ']', have rules of their own).
bool IsPlainURLCharacter(char c) {
  if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80)
    return true;
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case ':':
    case '/':
    case '?':
    case '@':
      return true;
    default:
      return false;
  }
}

// Every character is one a URL may hold, every "%" starts an escape, and
// there is at most one "#". Brackets are checked once the authority is known.
bool HasOnlyURLCharacters(const std::string& text) {
  bool fragment = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size() || !IsHexDigit(text[i + 1]) || !IsHexDigit(text[i + 2]))
        return false;
      i += 2;
    } else if (c == '#') {
      if (fragment) return false;
      fragment = true;
    } else if (c != '[' && c != ']' && !IsPlainURLCharacter(c)) {
      return false;
    }
  }
  return true;
}

// The length of the scheme at the start of `text` (a letter, then letters,
// digits, '+', '-', '.', up to a ':'), or 0 when it has none.
size_t SchemeLength(const std::string& text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return 0;
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ':') return i;
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return 0;
  }
  return 0;
}

// libcurl's URL parser judges the authority (user information, host with
// IPv6 literals, port); its rules are the same for every scheme.
bool IsValidAuthority(const std::string& authority) {
  std::unique_ptr<CURLU, void (*)(CURLU*)> url(curl_url(), curl_url_cleanup);
  if (!url) return false;
  const std::string probe = "http://" + authority + "/";
  return curl_url_set(url.get(), CURLUPART_URL, probe.c_str(), 0) == CURLUE_OK;
}

std::string PercentDecoded(const std::string& text) {
  int length = 0;
  char* decoded = curl_easy_unescape(nullptr, text.c_str(), static_cast<int>(text.size()), &length);
  if (!decoded) return text;
  std::string result(decoded, static_cast<size_t>(length));
  curl_free(decoded);
  return result;
}

// A path with every character that may not stand in a URL's path escaped.
std::string PercentEncodedPath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (char c : path) {
    if (IsPlainURLCharacter(c) && c != '?') {
      encoded += c;
    } else {
      const unsigned char byte = static_cast<unsigned char>(c);
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0xF];
    }
  }
  return encoded;
}

}  // namespace

NSURL* NSURL::fileURLWithPath(const NSString* path) {
  if (!path) return nullptr;
  NSURL* url = new NSURL();
  url->text_ = "file://" + PercentEncodedPath(path->string());
  url->has_scheme_ = true;
  url->scheme_ = "file";
  url->has_path_ = true;
  url->path_ = path->string();
  return NSAutorelease(url);
}

NSURL* NSURL::URLWithString(const NSString* text) {
  return text ? URLWithString(text->string()) : nullptr;
}

NSURL* NSURL::URLWithString(const std::string& text) {
  if (text.empty() || !HasOnlyURLCharacters(text)) return nullptr;

  const size_t scheme_length = SchemeLength(text);
  const bool has_scheme = scheme_length > 0;
  const size_t rest_start = has_scheme ? scheme_length + 1 : 0;
  // RFC 3986, appendix B: [scheme:][//authority]path[?query][#fragment].
  const size_t end_of_path = text.find_first_of("?#", rest_start);
  std::string path = text.substr(
      rest_start, end_of_path == std::string::npos ? std::string::npos : end_of_path - rest_start);
  std::string authority;
  bool has_authority = path.compare(0, 2, "//") == 0;
  if (has_authority) {
    const size_t slash = path.find('/', 2);
    authority = path.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
    path = slash == std::string::npos ? std::string() : path.substr(slash);
  }
  // Brackets belong to an IPv6 host only.
  if (path.find_first_of("[]") != std::string::npos) return nullptr;
  if (end_of_path != std::string::npos &&
      text.find_first_of("[]", end_of_path) != std::string::npos)
    return nullptr;
  if (!authority.empty() && !IsValidAuthority(authority)) return nullptr;

  NSURL* url = new NSURL();
  url->text_ = text;
  url->has_scheme_ = has_scheme;
  url->scheme_ = text.substr(0, scheme_length);
  // After a scheme, only a "/" makes the rest a path ("mailto:" has none).
  url->has_path_ = !has_scheme || text.compare(rest_start, 1, "/") == 0;
  url->path_ = PercentDecoded(path);
  if (url->path_.size() > 1 && url->path_.back() == '/') url->path_.pop_back();
  return NSAutorelease(url);
}

NSString* NSURL::scheme() const { return has_scheme_ ? NSStr(scheme_) : nullptr; }

NSString* NSURL::path() const { return has_path_ ? NSStr(path_) : nullptr; }

NSString* NSURL::absoluteString() const { return NSStr(text_); }

bool NSURL::isFileURL() const {
  if (!has_scheme_ || scheme_.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    if (std::tolower(static_cast<unsigned char>(scheme_[i])) != "file"[i]) return false;
  }
  return true;
}
