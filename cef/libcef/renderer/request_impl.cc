/*
 * Implements CefRequest as a plain holder of a URL and a method, which are stored unchecked; the
 * method is GET until it is set.
 */
#include "include/cef_request.h"

namespace {

class CefRequestImpl : public CefRequest {
 public:
  CefString GetURL() override { return url_; }
  void SetURL(const CefString& url) override { url_ = url; }
  CefString GetMethod() override { return method_; }
  void SetMethod(const CefString& method) override { method_ = method; }

 private:
  CefString url_;
  CefString method_ = "GET";

  IMPLEMENT_REFCOUNTING(CefRequestImpl);
};

}  // namespace

// static
CefRefPtr<CefRequest> CefRequest::Create() { return new CefRequestImpl; }
