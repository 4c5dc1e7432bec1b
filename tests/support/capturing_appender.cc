/*
 * Turns each logging event into one line of text and appends it to a list that tests can compare.
 */
#include "tests/support/capturing_appender.h"

#include <log4cxx/helpers/transcoder.h>

namespace orv_test {

IMPLEMENT_LOG4CXX_OBJECT(CapturingAppender)

void CapturingAppender::append(const ::log4cxx::spi::LoggingEventPtr& event,
                               ::log4cxx::helpers::Pool& /*pool*/) {
  // Both parts are encoded because log4cxx's own string type need not be std::string.
  std::string level, message;
  ::log4cxx::helpers::Transcoder::encode(event->getLevel()->toString(), level);
  ::log4cxx::helpers::Transcoder::encode(event->getMessage(), message);
  lines.push_back(level + " " + message);
}

}  // namespace orv_test
