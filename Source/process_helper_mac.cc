// Entry point of ORVTessary Helper, the program CEF starts for every
// sub-process type. All of its behaviour is reached through CEF's callbacks.

#include "cefclient/renderer/client_app_renderer.h"
#include "include/cef_app.h"

int main(int argc, char* argv[]) {
  CefMainArgs main_args(argc, argv);

  // One application object for every process type; CEF asks it for a
  // render-process handler only in renderers.
  CefRefPtr<client::ClientAppRenderer> renderer_app(new client::ClientAppRenderer);
  CefRefPtr<CefApp> app(renderer_app);

  return CefExecuteProcess(main_args, app, nullptr);
}
