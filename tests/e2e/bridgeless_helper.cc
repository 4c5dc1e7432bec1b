// The helper program with the page bridge's extension name taken before
// WebKit starts, so that the bridge's own registration fails: for tests of a
// renderer that has to do without the bridge.

#include "cefclient/renderer/client_app_renderer.h"
#include "include/cef_app.h"
#include "include/cef_v8.h"

int main(int argc, char* argv[]) {
  CefRegisterExtension("v8/ORV_nativeClient", "var bridgeNameTaken = true;", nullptr);
  CefMainArgs main_args(argc, argv);
  CefRefPtr<CefApp> app(new client::ClientAppRenderer);
  return CefExecuteProcess(main_args, app, nullptr);
}
