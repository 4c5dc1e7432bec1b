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
  if (curl_url_get(url, component, &text, flags) != CURLUE_OK || !text)
    return "";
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
  const std::string scheme = AsciiLower(UrlComponent(u, CURLUPART_SCHEME, 0));
  const std::string host = AsciiLower(UrlComponent(u, CURLUPART_HOST, 0));
  const std::string port =
      UrlComponent(u, CURLUPART_PORT, CURLU_NO_DEFAULT_PORT);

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
