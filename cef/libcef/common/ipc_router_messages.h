// The process messages of the message router, shared by its renderer side
// and its browser side. Names derive from the configured function names.
//
//   query   renderer -> browser, named QueryMessageName:
//           [context_id: int, request_id: int, request: string, persistent: bool]
//   cancel  renderer -> browser, named CancelMessageName:
//           [context_id: int, request_id: int]
//   answer  browser -> renderer, named QueryMessageName:
//           [context_id: int, request_id: int, true, response: string] or
//           [context_id: int, request_id: int, false, error_code: int,
//            error_message: string]
#ifndef CEF_LIBCEF_COMMON_IPC_ROUTER_MESSAGES_H_
#define CEF_LIBCEF_COMMON_IPC_ROUTER_MESSAGES_H_

#include <string>

#include "include/wrapper/cef_message_router.h"

namespace cef_internal {

inline std::string QueryMessageName(const CefMessageRouterConfig& config) {
  return config.js_query_function.ToString() + "Msg";
}

inline std::string CancelMessageName(const CefMessageRouterConfig& config) {
  return config.js_cancel_function.ToString() + "Msg";
}

}  // namespace cef_internal

#endif  // CEF_LIBCEF_COMMON_IPC_ROUTER_MESSAGES_H_
