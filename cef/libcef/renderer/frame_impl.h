// A frame of a renderer's browser: its name, URL and the V8 context of its
// current document.
#ifndef CEF_LIBCEF_RENDERER_FRAME_IMPL_H_
#define CEF_LIBCEF_RENDERER_FRAME_IMPL_H_

#include <string>

#include "include/cef_frame.h"
#include "include/cef_v8.h"

namespace cef_internal {

class CefBrowserImpl;

class CefFrameImpl : public CefFrame {
 public:
  // |browser| owns the frame and outlives it until Detach.
  CefFrameImpl(CefBrowserImpl* browser, int64 identifier, const std::string& name, bool is_main);

  // CefFrame methods.
  bool IsValid() override;
  // Runs |code| as a script of the current document; does nothing when the
  // frame has no document.
  void ExecuteJavaScript(const CefString& code, const CefString& script_url,
                         int start_line) override;
  bool IsMain() override;
  bool IsFocused() override;
  CefString GetName() override;
  int64 GetIdentifier() override;
  CefRefPtr<CefFrame> GetParent() override;
  CefString GetURL() override;
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefV8Context> GetV8Context() override;

  // The renderer's own handling.
  void set_url(const std::string& url) { url_ = url; }
  void set_context(CefRefPtr<CefV8Context> context) { context_ = context; }
  CefRefPtr<CefV8Context> context() const { return context_; }
  // Cuts the tie to the browser when the browser goes; the frame is then
  // invalid.
  void Detach();

 private:
  CefBrowserImpl* browser_;
  const int64 identifier_;
  const std::string name_;
  const bool is_main_;
  std::string url_;
  CefRefPtr<CefV8Context> context_;

  IMPLEMENT_REFCOUNTING(CefFrameImpl);
};

}  // namespace cef_internal

#endif  // CEF_LIBCEF_RENDERER_FRAME_IMPL_H_
