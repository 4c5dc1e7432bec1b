/*
 * Fetches the shared logger during static initialization; other files' static initializers cannot
 * count on it.
 */
#include "shared/orv_tessary.h"

log4cxx::LoggerPtr rootLogger = log4cxx::Logger::getLogger("com.orv.sb.Main");
