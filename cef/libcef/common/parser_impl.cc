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
std::string Part(CURLU* url, CURLUPart part, unsigned int flags) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, flags) != CURLUE_OK || !text) return "";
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

}  // namespace

bool CefParseURL(const CefString& url, CefURLParts& parts) {
  UrlHandle handle(curl_url());
  if (!handle) return false;
  const std::string text = url.ToString();
  // Any scheme is a URL scheme here, as it is for the browser; the text must
  // name one itself.
  if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(),
                   CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return false;
  }
  CURLU* u = handle.get();
  const std::string scheme = AsciiLower(Part(u, CURLUPART_SCHEME, 0));
  const std::string host = AsciiLower(Part(u, CURLUPART_HOST, 0));
  const std::string port = Part(u, CURLUPART_PORT, CURLU_NO_DEFAULT_PORT);

  parts.spec = Part(u, CURLUPART_URL, CURLU_NO_DEFAULT_PORT);
  parts.scheme = scheme;
  parts.username = Part(u, CURLUPART_USER, 0);
  parts.password = Part(u, CURLUPART_PASSWORD, 0);
  parts.host = host;
  parts.port = port;
  parts.origin = scheme + "://" + host + (port.empty() ? "" : ":" + port) + "/";
  parts.path = Part(u, CURLUPART_PATH, 0);
  parts.query = Part(u, CURLUPART_QUERY, 0);
  return true;
}
