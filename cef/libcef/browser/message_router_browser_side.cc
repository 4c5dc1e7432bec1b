/*
 * Recognises a renderer's query and cancel messages and builds the answers to queries. Read sorts
 * a message by its name and argument types and copies a query's fields into a RouterQuery; the
 * caller passes that record to Success or Failure, whose shared Answer echoes its two ids. Nothing
 * is remembered between calls: the message names, fixed at construction, are the sole state.
 */
#include "libcef/browser/message_router_browser_side.h"

#include "libcef/common/ipc_router_messages.h"

namespace cef_internal {

MessageRouterBrowserSide::MessageRouterBrowserSide(const CefMessageRouterConfig& config)
    : query_message_(QueryMessageName(config)), cancel_message_(CancelMessageName(config)) {}

MessageRouterBrowserSide::Kind MessageRouterBrowserSide::Read(CefRefPtr<CefProcessMessage> message,
                                                              RouterQuery* query) const {
  if (!message) return Kind::kOther;
  const std::string name = message->GetName().ToString();
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  // The size is tested first, so GetType is asked about positions 0 and 1 only when both exist.
  const bool ids =
      args->GetSize() >= 2 && args->GetType(0) == VTYPE_INT && args->GetType(1) == VTYPE_INT;
  // A cancel is exactly the two ids; |query| is left untouched for it.
  if (name == cancel_message_ && ids && args->GetSize() == 2) return Kind::kCancel;
  if (name != query_message_ || !ids || args->GetSize() != 4 || args->GetType(2) != VTYPE_STRING ||
      args->GetType(3) != VTYPE_BOOL)
    return Kind::kOther;
  query->context_id = args->GetInt(0);
  query->request_id = args->GetInt(1);
  query->request = args->GetString(2).ToString();
  query->persistent = args->GetBool(3);
  return Kind::kQuery;
}

CefRefPtr<CefProcessMessage> MessageRouterBrowserSide::Success(const RouterQuery& query,
                                                               const std::string& response) const {
  CefRefPtr<CefProcessMessage> message = Answer(query, true);
  message->GetArgumentList()->SetString(3, response);
  return message;
}

CefRefPtr<CefProcessMessage> MessageRouterBrowserSide::Failure(
    const RouterQuery& query, int error_code, const std::string& error_message) const {
  CefRefPtr<CefProcessMessage> message = Answer(query, false);
  message->GetArgumentList()->SetInt(3, error_code);
  message->GetArgumentList()->SetString(4, error_message);
  return message;
}

// Answers travel under the query's message name. Slots 0 to 2 hold context id, request id and
// success flag; the callers add the response at 3, or the error code at 3 and its text at 4.
CefRefPtr<CefProcessMessage> MessageRouterBrowserSide::Answer(const RouterQuery& query,
                                                              bool success) const {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(query_message_);
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  args->SetInt(0, query.context_id);
  args->SetInt(1, query.request_id);
  args->SetBool(2, success);
  return message;
}

}  // namespace cef_internal
