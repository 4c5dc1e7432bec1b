// The application object's common base: what every process type of the
// helper answers through CefApp.
#ifndef CEFCLIENT_COMMON_CLIENT_APP_H_
#define CEFCLIENT_COMMON_CLIENT_APP_H_

#include <vector>

#include "include/cef_app.h"

namespace client {

// Abstract: reference counting is the subclass's.
class ClientApp : public CefApp {
 public:
  // CefApp methods.
  void OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> registrar) override;

 protected:
  ClientApp();

  // Schemes whose cookies are to be supported. Nothing adds one.
  std::vector<CefString> cookie_schemes_;

 private:
  // The program's custom schemes; it has none, so this registers nothing and
  // leaves |cookie_schemes| as it is.
  static void RegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> registrar,
                                    std::vector<CefString>& cookie_schemes);
};

}  // namespace client

#endif  // CEFCLIENT_COMMON_CLIENT_APP_H_
