#include <curl/curl.h>

#include <memory>
#include <string>

#include "include/cef_parser.h"

namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// One component of a parsed URL; "" when the URL lacks it.
std::string UrlComponent(CURLU* url, CURLUPart component, unsigned int flags) {
  char* text = nullptr;
  if (curl_url_get(url, component, &text, flags) != CURLUE_OK || !text) return "";
  std::string result = text;
  curl_free(text);
  return result;
}

std::string AsciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The scheme of |text| in lower case: the letters, digits, '+', '-' and '.'
// before its first ':', beginning with a letter. "" when there is none.
std::string SchemeOf(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return "";
  for (size_t i = 0; i < colon; ++i) {
    const char c = text[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!letter && !(i > 0 && other)) return "";
  }
  return AsciiLower(text.substr(0, colon));
}

// Schemes whose URLs always name a host, however few slashes they have.
bool IsSpecialScheme(const std::string& scheme) {
  for (const char* special : {"http", "https", "ws", "wss", "ftp", "file"}) {
    if (scheme == special) return true;
  }
  return false;
}

// A URL of another scheme without "//" after its colon has no host, only a
// path ("blob:", "about:blank", "mailto:a@b.example"); the browser accepts
// it, libcurl does not, so its parts are split here.
bool ParseOpaqueURL(const std::string& scheme, const std::string& text, CefURLParts& parts) {
  const std::string rest = text.substr(scheme.size() + 1);
  const size_t path_end = rest.find_first_of("?#");
  const size_t fragment = rest.find('#');
  parts = CefURLParts();
  parts.spec = scheme + ":" + rest;
  parts.scheme = scheme;
  parts.path = rest.substr(0, path_end);
  if (path_end != std::string::npos && rest[path_end] == '?')
    parts.query = rest.substr(
        path_end + 1, fragment == std::string::npos ? std::string::npos : fragment - path_end - 1);
  return true;
}

}  // namespace

bool CefParseURL(const CefString& url, CefURLParts& parts) {
  const std::string text = url.ToString();
  const std::string scheme = SchemeOf(text);
  if (scheme.empty()) return false;
  if (!IsSpecialScheme(scheme) && text.compare(scheme.size() + 1, 2, "//") != 0) {
    return ParseOpaqueURL(scheme, text, parts);
  }
  UrlHandle handle(curl_url());
  if (!handle) return false;
  // Any scheme is a URL scheme here, as it is for the browser; the text must
  // name one itself.
  if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
      CURLUE_OK) {
    return false;
  }
  CURLU* u = handle.get();
  const std::string host = AsciiLower(UrlComponent(u, CURLUPART_HOST, 0));
  const std::string port = UrlComponent(u, CURLUPART_PORT, CURLU_NO_DEFAULT_PORT);

  parts.spec = UrlComponent(u, CURLUPART_URL, CURLU_NO_DEFAULT_PORT);
  parts.scheme = scheme;
  parts.username = UrlComponent(u, CURLUPART_USER, 0);
  parts.password = UrlComponent(u, CURLUPART_PASSWORD, 0);
  parts.host = host;
  parts.port = port;
  parts.origin = scheme + "://" + host + (port.empty() ? "" : ":" + port) + "/";
  parts.path = UrlComponent(u, CURLUPART_PATH, 0);
  parts.query = UrlComponent(u, CURLUPART_QUERY, 0);
  return true;
}
