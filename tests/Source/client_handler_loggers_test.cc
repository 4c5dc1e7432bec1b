// The browser-process shell's loggers exist from the program's start.
#include <gtest/gtest.h>
#include <log4cxx/logmanager.h>

#include "Source/client_handler.h"

namespace {

TEST(ClientHandlerLoggersTest, TheClassLoggerIsTheNamedLoggerFetchedAtStart) {
  // Nothing in the test has asked for it: the static initializers did.
  log4cxx::LoggerPtr existing = log4cxx::LogManager::exists("com.orv.sb.ClientHandler");
  ASSERT_TRUE(existing != nullptr);
  EXPECT_EQ(client::ClientHandler::logger, existing);
}

}  // namespace
