// The macOS part of the browser application's client handler; of it this
// system holds the file's logger, fetched when the program starts.
#include <log4cxx/logger.h>

namespace {
const log4cxx::LoggerPtr logger = log4cxx::Logger::getLogger("com.orv.sb.ClientHandler");
}  // namespace
