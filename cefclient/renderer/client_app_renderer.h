// The application object of the helper program. In a renderer process it is
// also CEF's render-process handler and passes every callback on to a fixed
// set of delegates, which carry all of the renderer's own behaviour.
#ifndef CEFCLIENT_RENDERER_CLIENT_APP_RENDERER_H_
#define CEFCLIENT_RENDERER_CLIENT_APP_RENDERER_H_

#include <set>

#include "cefclient/common/client_app.h"
#include "include/cef_render_process_handler.h"

namespace client {

class ClientAppRenderer : public ClientApp, public CefRenderProcessHandler {
 public:
  // A renderer feature. Each operation gets the application object first,
  // then the arguments of the CEF callback of the same name. The defaults do
  // nothing, return null or answer false.
  class Delegate : public virtual CefBase {
   public:
    virtual void OnRenderThreadCreated(CefRefPtr<ClientAppRenderer> /*app*/,
                                       CefRefPtr<CefListValue> /*extra_info*/) {}

    virtual void OnWebKitInitialized(CefRefPtr<ClientAppRenderer> /*app*/) {}

    virtual void OnBrowserCreated(CefRefPtr<ClientAppRenderer> /*app*/,
                                  CefRefPtr<CefBrowser> /*browser*/) {}

    virtual void OnBrowserDestroyed(CefRefPtr<ClientAppRenderer> /*app*/,
                                    CefRefPtr<CefBrowser> /*browser*/) {}

    virtual CefRefPtr<CefLoadHandler> GetLoadHandler(CefRefPtr<ClientAppRenderer> /*app*/) {
      return nullptr;
    }

    // True cancels the navigation.
    virtual bool OnBeforeNavigation(CefRefPtr<ClientAppRenderer> /*app*/,
                                    CefRefPtr<CefBrowser> /*browser*/,
                                    CefRefPtr<CefFrame> /*frame*/,
                                    CefRefPtr<CefRequest> /*request*/,
                                    cef_navigation_type_t /*navigation_type*/,
                                    bool /*is_redirect*/) {
      return false;
    }

    virtual void OnContextCreated(CefRefPtr<ClientAppRenderer> /*app*/,
                                  CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                  CefRefPtr<CefV8Context> /*context*/) {}

    virtual void OnContextReleased(CefRefPtr<ClientAppRenderer> /*app*/,
                                   CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                   CefRefPtr<CefV8Context> /*context*/) {}

    virtual void OnUncaughtException(CefRefPtr<ClientAppRenderer> /*app*/,
                                     CefRefPtr<CefBrowser> /*browser*/,
                                     CefRefPtr<CefFrame> /*frame*/,
                                     CefRefPtr<CefV8Context> /*context*/,
                                     CefRefPtr<CefV8Exception> /*exception*/,
                                     CefRefPtr<CefV8StackTrace> /*stackTrace*/) {}

    // |node| is null when focus left every node.
    virtual void OnFocusedNodeChanged(CefRefPtr<ClientAppRenderer> /*app*/,
                                      CefRefPtr<CefBrowser> /*browser*/,
                                      CefRefPtr<CefFrame> /*frame*/,
                                      CefRefPtr<CefDOMNode> /*node*/) {}

    // True when this delegate handled |message|; later delegates then never
    // see it.
    virtual bool OnProcessMessageReceived(CefRefPtr<ClientAppRenderer> /*app*/,
                                          CefRefPtr<CefBrowser> /*browser*/,
                                          CefProcessId /*source_process*/,
                                          CefRefPtr<CefProcessMessage> /*message*/) {
      return false;
    }
  };

  // Ordered by the delegates' addresses; holds one reference to each.
  typedef std::set<CefRefPtr<Delegate>> DelegateSet;

  // Creates the program's delegates. Nothing changes the set afterwards.
  ClientAppRenderer();

 protected:
  // Starts with |delegates| in place of the program's own, so that tests can
  // watch the fan-out with delegates of their own.
  explicit ClientAppRenderer(DelegateSet delegates);
  ~ClientAppRenderer() override;

 private:
  // Adds the program's delegates to |delegates|.
  static void CreateDelegates(DelegateSet& delegates);

  // CefApp methods.
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }

  // CefRenderProcessHandler methods. Callbacks without a result go to every
  // delegate; GetLoadHandler, OnBeforeNavigation and OnProcessMessageReceived
  // stop at the first non-null handler or true answer.
  void OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) override;
  void OnWebKitInitialized() override;
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) override;
  CefRefPtr<CefLoadHandler> GetLoadHandler() override;
  bool OnBeforeNavigation(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                          CefRefPtr<CefRequest> request, NavigationType navigation_type,
                          bool is_redirect) override;
  void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override;
  void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override;
  void OnUncaughtException(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Exception> exception,
                           CefRefPtr<CefV8StackTrace> stackTrace) override;
  void OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefDOMNode> node) override;
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

  DelegateSet delegate_set_;

  IMPLEMENT_REFCOUNTING(ClientAppRenderer);
};

}  // namespace client

#endif  // CEFCLIENT_RENDERER_CLIENT_APP_RENDERER_H_
