/*
 * Defines the class-level logger, set up during static initialization before main runs.
 */
#include "Source/client_handler.h"

namespace client {

log4cxx::LoggerPtr ClientHandler::logger = log4cxx::Logger::getLogger("com.orv.sb.ClientHandler");

}  // namespace client
