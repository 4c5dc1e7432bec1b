// The registrar a renderer offers to CefApp::OnRegisterCustomSchemes.
#ifndef CEF_LIBCEF_RENDERER_SCHEME_REGISTRAR_IMPL_H_
#define CEF_LIBCEF_RENDERER_SCHEME_REGISTRAR_IMPL_H_

#include <set>
#include <string>

#include "include/cef_scheme.h"

namespace cef_internal {

// Remembers the accepted names for as long as it lives, so that AddCustomScheme can refuse a
// repeat. RenderProcess::Init creates one and offers it to the application for a single callback.
class CefSchemeRegistrarImpl : public CefSchemeRegistrar {
 public:
  bool AddCustomScheme(const CefString& scheme_name, bool is_standard, bool is_local,
                       bool is_display_isolated) override;

 private:
  std::set<std::string> schemes_;  // lower-cased

  IMPLEMENT_REFCOUNTING(CefSchemeRegistrarImpl);
};

}  // namespace cef_internal

#endif  // CEF_LIBCEF_RENDERER_SCHEME_REGISTRAR_IMPL_H_
