/*
 * Spreads the render process callbacks that CEF makes on the application object over a set of
 * delegates, adding the object itself as first argument. Plain notifications reach each delegate
 * in the set's order. Callbacks with a result stop at the first delegate that gives a handler or
 * answers true, so there the order decides who is asked at all. With an empty set the
 * notifications do nothing and the others answer null or false.
 */
#include "cefclient/renderer/client_app_renderer.h"

#include <utility>

namespace client {

// CreateDelegates fills the set in place, whereas the other constructor takes over a ready one, so
// either way the delegates are there before the first callback.
ClientAppRenderer::ClientAppRenderer() { CreateDelegates(delegate_set_); }

ClientAppRenderer::ClientAppRenderer(DelegateSet delegates) : delegate_set_(std::move(delegates)) {}

ClientAppRenderer::~ClientAppRenderer() {}

// Every delegate gets a reference to the application object that lives for
// the duration of its call.

void ClientAppRenderer::OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) {
  // The loop walks delegate_set_ itself, not a copy, so a delegate's entry must not be removed
  // during its call.
  for (const CefRefPtr<Delegate>& delegate : delegate_set_)
    delegate->OnRenderThreadCreated(this, extra_info);
}

void ClientAppRenderer::OnWebKitInitialized() {
  for (const CefRefPtr<Delegate>& delegate : delegate_set_) delegate->OnWebKitInitialized(this);
}

void ClientAppRenderer::OnBrowserCreated(CefRefPtr<CefBrowser> browser) {
  for (const CefRefPtr<Delegate>& delegate : delegate_set_)
    delegate->OnBrowserCreated(this, browser);
}

void ClientAppRenderer::OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) {
  for (const CefRefPtr<Delegate>& delegate : delegate_set_)
    delegate->OnBrowserDestroyed(this, browser);
}

CefRefPtr<CefLoadHandler> ClientAppRenderer::GetLoadHandler() {
  for (const CefRefPtr<Delegate>& delegate : delegate_set_) {
    CefRefPtr<CefLoadHandler> handler = delegate->GetLoadHandler(this);
    // CEF takes a single load handler, so the first one found wins and later delegates are not
    // asked; their handlers would get no load events.
    if (handler) return handler;
  }
  return nullptr;
}

bool ClientAppRenderer::OnBeforeNavigation(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                           CefRefPtr<CefRequest> request,
                                           NavigationType navigation_type, bool is_redirect) {
  for (const CefRefPtr<Delegate>& delegate : delegate_set_) {
    // True cancels the navigation in CEF. Delegates after the one that answered true never hear of
    // it, so none should count on seeing every navigation.
    if (delegate->OnBeforeNavigation(this, browser, frame, request, navigation_type, is_redirect))
      return true;
  }
  return false;
}

void ClientAppRenderer::OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                         CefRefPtr<CefV8Context> context) {
  for (const CefRefPtr<Delegate>& delegate : delegate_set_)
    delegate->OnContextCreated(this, browser, frame, context);
}

void ClientAppRenderer::OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                          CefRefPtr<CefV8Context> context) {
  // Runs in the same order as OnContextCreated, not in reverse, so a delegate cannot expect those
  // set up after it to have let go of the context first.
  for (const CefRefPtr<Delegate>& delegate : delegate_set_)
    delegate->OnContextReleased(this, browser, frame, context);
}

void ClientAppRenderer::OnUncaughtException(CefRefPtr<CefBrowser> browser,
                                            CefRefPtr<CefFrame> frame,
                                            CefRefPtr<CefV8Context> context,
                                            CefRefPtr<CefV8Exception> exception,
                                            CefRefPtr<CefV8StackTrace> stackTrace) {
  // There is no result to stop on: one delegate dealing with the exception does not hide it from
  // the rest.
  for (const CefRefPtr<Delegate>& delegate : delegate_set_)
    delegate->OnUncaughtException(this, browser, frame, context, exception, stackTrace);
}

void ClientAppRenderer::OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser,
                                             CefRefPtr<CefFrame> frame,
                                             CefRefPtr<CefDOMNode> node) {
  for (const CefRefPtr<Delegate>& delegate : delegate_set_)
    delegate->OnFocusedNodeChanged(this, browser, frame, node);
}

bool ClientAppRenderer::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                                 CefProcessId source_process,
                                                 CefRefPtr<CefProcessMessage> message) {
  for (const CefRefPtr<Delegate>& delegate : delegate_set_) {
    // True marks the message as handled and ends the search, so two delegates that accept the same
    // message would not both receive it.
    if (delegate->OnProcessMessageReceived(this, browser, source_process, message)) return true;
  }
  // Tells CEF that no delegate took the message.
  return false;
}

}  // namespace client
