// The browser side of the message router, as far as a browser process that
// answers every query at once needs it: recognising the renderer's query and
// cancel messages and building the answers.
#ifndef CEF_LIBCEF_BROWSER_MESSAGE_ROUTER_BROWSER_SIDE_H_
#define CEF_LIBCEF_BROWSER_MESSAGE_ROUTER_BROWSER_SIDE_H_

#include <string>

#include "include/cef_process_message.h"
#include "include/wrapper/cef_message_router.h"

namespace cef_internal {

// One query from page script.
struct RouterQuery {
  int context_id = 0;
  int request_id = 0;
  std::string request;
  bool persistent = false;
};

class MessageRouterBrowserSide {
 public:
  enum class Kind {
    kOther,   // not a router message (or a malformed one)
    kQuery,   // a new query, read into |query|
    kCancel,  // page script gave up a query; nothing is to be answered
  };

  explicit MessageRouterBrowserSide(
      const CefMessageRouterConfig& config = CefMessageRouterConfig());

  // Classifies a message that a renderer sent.
  Kind Read(CefRefPtr<CefProcessMessage> message, RouterQuery* query) const;

  // The answers to |query|: onSuccess(response) or onFailure(code, message).
  CefRefPtr<CefProcessMessage> Success(const RouterQuery& query, const std::string& response) const;
  CefRefPtr<CefProcessMessage> Failure(const RouterQuery& query, int error_code,
                                       const std::string& error_message) const;

 private:
  CefRefPtr<CefProcessMessage> Answer(const RouterQuery& query, bool success) const;

  const std::string query_message_;
  const std::string cancel_message_;
};

}  // namespace cef_internal

#endif  // CEF_LIBCEF_BROWSER_MESSAGE_ROUTER_BROWSER_SIDE_H_
