/*
 * Hands the registrar and the shared cookie_schemes_ list to one static registration step.
 */
#include "cefclient/common/client_app.h"

namespace client {

ClientApp::ClientApp() {}

void ClientApp::OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> registrar) {
  RegisterCustomSchemes(registrar, cookie_schemes_);
}

}  // namespace client
