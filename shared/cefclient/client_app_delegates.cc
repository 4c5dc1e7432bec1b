// Where the program wires its own features into the application object.

#include "cefclient/common/client_app.h"
#include "cefclient/renderer/client_app_renderer.h"
#include "cefclient/renderer/client_renderer.h"
#include "shared/trigger_render_delegate.h"

namespace client {

// static
void ClientApp::RegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> /*registrar*/,
                                      std::vector<CefString>& /*cookie_schemes*/) {
  // The program serves no custom scheme.
}

// static
void ClientAppRenderer::CreateDelegates(DelegateSet& delegates) {
  renderer::CreateDelegates(delegates);
  custom_delegates::CreateRenderDelegates(delegates);
}

}  // namespace client
