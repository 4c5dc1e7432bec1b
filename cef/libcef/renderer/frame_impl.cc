/*
 * Answers a frame's queries from stored fields and runs scripts in the V8 context the renderer has
 * set on it. Detach nulls both the browser and the context, after which focus and parent lookups
 * give false or null, while the name, identifier and URL stay readable.
 */
#include "libcef/renderer/frame_impl.h"

#include "libcef/renderer/browser_impl.h"
#include "libcef/renderer/v8_runtime.h"

namespace cef_internal {

CefFrameImpl::CefFrameImpl(CefBrowserImpl* browser, int64 identifier, const std::string& name,
                           bool is_main)
    : browser_(browser), identifier_(identifier), name_(name), is_main_(is_main) {}

bool CefFrameImpl::IsValid() { return browser_ != nullptr; }

void CefFrameImpl::ExecuteJavaScript(const CefString& code, const CefString& script_url,
                                     int start_line) {
  if (!browser_ || !context_) return;
  V8ExecuteScript(context_, code.ToString(), script_url.ToString(), start_line);
  V8PumpMessages();
}

bool CefFrameImpl::IsMain() { return is_main_; }

bool CefFrameImpl::IsFocused() {
  if (!browser_) return false;
  CefRefPtr<CefFrame> focused = browser_->GetFocusedFrame();
  // Compares object identity, so another frame object with an equal name does not count as
  // focused.
  return focused.get() == this;
}

CefString CefFrameImpl::GetName() { return name_; }

int64 CefFrameImpl::GetIdentifier() { return identifier_; }

CefRefPtr<CefFrame> CefFrameImpl::GetParent() {
  // Frames form two levels: whichever sub-frame asks, its parent is the main frame.
  if (!browser_ || is_main_) return nullptr;
  return browser_->GetMainFrame();
}

CefString CefFrameImpl::GetURL() { return url_; }

CefRefPtr<CefBrowser> CefFrameImpl::GetBrowser() { return browser_; }

CefRefPtr<CefV8Context> CefFrameImpl::GetV8Context() { return context_; }

void CefFrameImpl::Detach() {
  browser_ = nullptr;
  context_ = nullptr;
}

}  // namespace cef_internal
