// The configuration store's log: CEF's log at ERROR, file
// "orv_configuration". The stream operands are evaluated only when CEF's
// minimum log level admits ERROR.
#ifndef SHARED_ORV_CONFIGURATION_LOG_H_
#define SHARED_ORV_CONFIGURATION_LOG_H_

#include "include/base/cef_logging.h"

#define ORV_CONFIG_LOG()                                                                           \
  LAZY_STREAM(::cef::logging::LogMessage("orv_configuration", __LINE__, ::cef::logging::LOG_ERROR) \
                  .stream(),                                                                       \
              LOG_IS_ON(ERROR))

#endif  // SHARED_ORV_CONFIGURATION_LOG_H_
