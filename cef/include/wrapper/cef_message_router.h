// The renderer side of the message router: an asynchronous query channel from
// page script to the browser process. In every context it serves, page script
// finds
//   cefQuery({request: string, persistent: bool, onSuccess: function(response),
//             onFailure: function(error_code, error_message)})  -> query id
//   cefQueryCancel(query id)  -> true when a pending query was cancelled
// The request goes to the browser process, whose answer calls onSuccess or
// onFailure in the context that asked. A persistent query stays pending after
// a success until it fails or is cancelled; any other ends with its answer.
// Queries of a released context are dropped and cancelled in the browser.
#ifndef CEF_INCLUDE_WRAPPER_CEF_MESSAGE_ROUTER_H_
#define CEF_INCLUDE_WRAPPER_CEF_MESSAGE_ROUTER_H_

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"
#include "include/cef_v8.h"

struct CefMessageRouterConfig {
  CefMessageRouterConfig() : js_query_function("cefQuery"), js_cancel_function("cefQueryCancel") {}

  // Names of the two functions bound on each context's global object. The
  // router's process messages are named after the query function.
  CefString js_query_function;
  CefString js_cancel_function;
};

// Renderer main thread only, like the render-process callbacks that feed it.
class CefMessageRouterRendererSide : public virtual CefBase {
 public:
  static CefRefPtr<CefMessageRouterRendererSide> Create(const CefMessageRouterConfig& config);

  // Binds the query and cancel functions into |context|'s global object.
  virtual void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefRefPtr<CefV8Context> context) = 0;

  // Forgets |context|: its pending queries are dropped and cancelled.
  virtual void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                 CefRefPtr<CefV8Context> context) = 0;

  // True for the router's own answers from the browser process (whether or
  // not their query is still pending); false for every other message.
  virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId source_process,
                                        CefRefPtr<CefProcessMessage> message) = 0;
};

#endif  // CEF_INCLUDE_WRAPPER_CEF_MESSAGE_ROUTER_H_
