// A resource request, as navigation callbacks see it.
#ifndef CEF_INCLUDE_CEF_REQUEST_H_
#define CEF_INCLUDE_CEF_REQUEST_H_

#include "include/cef_base.h"

class CefRequest : public virtual CefBase {
 public:
  // A new request: empty URL, method "GET".
  static CefRefPtr<CefRequest> Create();

  virtual CefString GetURL() = 0;
  virtual void SetURL(const CefString& url) = 0;
  virtual CefString GetMethod() = 0;
  virtual void SetMethod(const CefString& method) = 0;
};

#endif  // CEF_INCLUDE_CEF_REQUEST_H_
