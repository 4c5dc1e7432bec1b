// The browser application's client handler. Its code is the browser
// application's; this system defines only its class-level logger, which
// the browser application's declaration of the class carries as well.
#ifndef SOURCE_CLIENT_HANDLER_H_
#define SOURCE_CLIENT_HANDLER_H_

#include <log4cxx/logger.h>

namespace client {

class ClientHandler {
 public:
  // "com.orv.sb.ClientHandler", fetched when the program starts.
  static log4cxx::LoggerPtr logger;
};

}  // namespace client

#endif  // SOURCE_CLIENT_HANDLER_H_
