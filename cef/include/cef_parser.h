// URL parsing as CEF offers it.
#ifndef CEF_INCLUDE_CEF_PARSER_H_
#define CEF_INCLUDE_CEF_PARSER_H_

#include "include/internal/cef_string.h"

// The components of a parsed URL. A component the URL does not have is empty;
// so is |port| when the URL gives none or gives its scheme's default port.
struct CefURLParts {
  CefString spec;    // the whole URL, normalised
  CefString scheme;  // lower case, without ':'
  CefString username;
  CefString password;
  CefString host;  // lower case
  CefString port;
  CefString origin;  // scheme://host[:port]/; "" for a URL without a host
  CefString path;    // "/" at least for URLs with a host
  CefString query;   // without '?'
};

// Parses |url| into |parts|. Returns false, leaving |parts| unchanged, when
// |url| is not an absolute URL: scheme://... or, for a scheme other than
// http, https, ws, wss, ftp and file, scheme:path ("blob:", "about:blank"),
// which has a scheme, a path and a query only.
bool CefParseURL(const CefString& url, CefURLParts& parts);

// The MIME type of files with the extension |extension| (without the dot, in
// any letter case), from the system's MIME table /etc/mime.types. Empty when
// the table names none, for the empty extension, and when there is no table.
CefString CefGetMimeType(const CefString& extension);

#endif  // CEF_INCLUDE_CEF_PARSER_H_
