// The implementation of CefV8Context: a view of one ContextState. Several
// views may share a state (GetCurrentContext makes a new one per call);
// IsSame compares states.
#ifndef CEF_LIBCEF_RENDERER_V8_CONTEXT_IMPL_H_
#define CEF_LIBCEF_RENDERER_V8_CONTEXT_IMPL_H_

#include "include/cef_v8.h"
#include "libcef/renderer/v8_state.h"

namespace cef_internal {

class CefV8ContextImpl : public CefV8Context {
 public:
  explicit CefV8ContextImpl(ContextStatePtr state);

  const ContextStatePtr& state() const { return state_; }
  // The state behind |context|; null for null.
  static ContextStatePtr StateOf(const CefRefPtr<CefV8Context>& context);

  // CefV8Context methods.
  bool IsValid() override;
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefFrame> GetFrame() override;
  CefRefPtr<CefV8Value> GetGlobal() override;
  bool Enter() override;
  bool Exit() override;
  bool IsSame(CefRefPtr<CefV8Context> that) override;
  bool Eval(const CefString& code, CefRefPtr<CefV8Value>& retval,
            CefRefPtr<CefV8Exception>& exception) override;

 private:
  const ContextStatePtr state_;

  IMPLEMENT_REFCOUNTING(CefV8ContextImpl);
};

}  // namespace cef_internal

#endif  // CEF_LIBCEF_RENDERER_V8_CONTEXT_IMPL_H_
