// The program-wide log4cxx logger, "com.orv.sb.Main".
#ifndef SHARED_ORV_TESSARY_H_
#define SHARED_ORV_TESSARY_H_

#include <log4cxx/logger.h>

extern log4cxx::LoggerPtr rootLogger;

#endif  // SHARED_ORV_TESSARY_H_
