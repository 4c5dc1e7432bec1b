/*
 * Records custom scheme names and refuses empty, built-in and repeated ones; the three flags are
 * ignored.
 */
#include "libcef/renderer/scheme_registrar_impl.h"

#include <algorithm>
#include <cctype>

namespace cef_internal {

bool CefSchemeRegistrarImpl::AddCustomScheme(const CefString& scheme_name, bool /*is_standard*/,
                                             bool /*is_local*/, bool /*is_display_isolated*/) {
  static const char* const kBuiltIn[] = {"http",  "https", "file", "ftp",
                                         "about", "data",  "blob", "javascript"};
  std::string name = scheme_name.ToString();
  // Folding case first makes HTTP match the built-in http and App a repeat of app. The unsigned
  // parameter keeps negative values away from tolower.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  if (name.empty() ||
      std::find(std::begin(kBuiltIn), std::end(kBuiltIn), name) != std::end(kBuiltIn))
    return false;
  return schemes_.insert(name).second;
}

}  // namespace cef_internal
