/*
 * Passes page contexts and process messages on to CEF's renderer-side message router, and tells
 * the browser process about focus by a message of its own. The router is made when WebKit is
 * initialised; until then contexts are not passed on and messages count as unhandled. Focus
 * changes bypass the router: they are compared with one stored flag and sent when it flips.
 */
#include "cefclient/renderer/client_renderer.h"

#include "include/wrapper/cef_message_router.h"

namespace client {
namespace renderer {

namespace {

// Sent to the browser process with one bool: whether the newly focused node
// is editable.
const char kFocusedNodeChangedMessage[] = "ClientRenderer.FocusedNodeChanged";

class ClientRenderDelegate : public ClientAppRenderer::Delegate {
 public:
  ClientRenderDelegate() : editable_focus_(false) {}

  // ClientAppRenderer::Delegate methods.
  void OnWebKitInitialized(CefRefPtr<ClientAppRenderer> /*app*/) override {
    // The browser-side router has to be set up with the same configuration, here the defaults, or
    // queries and replies will not find each other.
    CefMessageRouterConfig config;
    router_ = CefMessageRouterRendererSide::Create(config);
  }

  void OnContextCreated(CefRefPtr<ClientAppRenderer> /*app*/, CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context) override {
    if (router_) router_->OnContextCreated(browser, frame, context);
  }

  void OnContextReleased(CefRefPtr<ClientAppRenderer> /*app*/, CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context) override {
    if (router_) router_->OnContextReleased(browser, frame, context);
  }

  void OnFocusedNodeChanged(CefRefPtr<ClientAppRenderer> /*app*/, CefRefPtr<CefBrowser> browser,
                            CefRefPtr<CefFrame> /*frame*/, CefRefPtr<CefDOMNode> node) override {
    // One flag for the whole process: every browser and frame shares it.
    const bool is_editable = node && node->IsEditable();
    // A null node counts as not editable. The flag starts false, so a first focus on a link sends
    // nothing; a text field then sends true, a second field nothing, and leaving it for a link
    // sends false.
    if (is_editable == editable_focus_) return;
    editable_focus_ = is_editable;
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(kFocusedNodeChangedMessage);
    message->GetArgumentList()->SetBool(0, is_editable);
    browser->SendProcessMessage(PID_BROWSER, message);
  }

  bool OnProcessMessageReceived(CefRefPtr<ClientAppRenderer> /*app*/, CefRefPtr<CefBrowser> browser,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    return router_ && router_->OnProcessMessageReceived(browser, source_process, message);
  }

 private:
  bool editable_focus_;
  CefRefPtr<CefMessageRouterRendererSide> router_;

  IMPLEMENT_REFCOUNTING(ClientRenderDelegate);
};

}  // namespace

void CreateDelegates(ClientAppRenderer::DelegateSet& delegates) {
  delegates.insert(new ClientRenderDelegate);
}

}  // namespace renderer
}  // namespace client
