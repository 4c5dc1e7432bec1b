// Entry point of ORVTessary Helper, the program CEF starts for every
// sub-process type. All of its behaviour is reached through CEF's callbacks.

#include <clocale>

#include "cefclient/renderer/client_app_renderer.h"
#include "include/cef_app.h"

int main(int argc, char* argv[]) {
  // log4cxx turns the program's UTF-8 lines into its own strings and back
  // under the character type of the locale: under the default C locale every
  // non-ASCII character would become '?'.
  std::setlocale(LC_CTYPE, "C.UTF-8");

  CefMainArgs main_args(argc, argv);

  // One application object for every process type; CEF asks it for a
  // render-process handler only in renderers.
  CefRefPtr<client::ClientAppRenderer> renderer_app(new client::ClientAppRenderer);
  CefRefPtr<CefApp> app(renderer_app);

  return CefExecuteProcess(main_args, app, nullptr);
}
