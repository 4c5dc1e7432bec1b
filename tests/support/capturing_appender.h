// A log4cxx appender for tests: keeps "LEVEL message" for every event of the
// loggers it is attached to, DEBUG included (the program's own appender stops
// below INFO).
#ifndef TESTS_SUPPORT_CAPTURING_APPENDER_H_
#define TESTS_SUPPORT_CAPTURING_APPENDER_H_

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/helpers/object.h>
#include <log4cxx/spi/loggingevent.h>

#include <string>
#include <vector>

namespace orv_test {

// log4cxx's class macros name this unqualified.
namespace helpers = log4cxx::helpers;

class CapturingAppender : public log4cxx::AppenderSkeleton {
 public:
  DECLARE_LOG4CXX_OBJECT(CapturingAppender)
  BEGIN_LOG4CXX_CAST_MAP()
  LOG4CXX_CAST_ENTRY(CapturingAppender)
  LOG4CXX_CAST_ENTRY_CHAIN(log4cxx::AppenderSkeleton)
  END_LOG4CXX_CAST_MAP()

  // Logged on the thread that logs: read it when that thread is done.
  std::vector<std::string> lines;

  void close() override {}
  bool requiresLayout() const override { return false; }

 protected:
  void append(const log4cxx::spi::LoggingEventPtr& event, log4cxx::helpers::Pool& pool) override;
};

}  // namespace orv_test

#endif  // TESTS_SUPPORT_CAPTURING_APPENDER_H_
