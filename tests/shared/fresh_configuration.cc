// Many tests here need the process as a fresh start gives it to them: without
// a configuration store yet (the store, and the log appender it attaches,
// are per-process singletons that live until the process ends), or without
// the settings another test left in it. Before each test the store is ended,
// so the tests also pass run together in one process, in any order.
#include <gtest/gtest.h>

#include "tests/shared/orv_configuration_test_peer.h"

namespace {

class FreshConfiguration : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ORVConfigurationTestPeer::Reset(); }
};

const bool kListenerAdded = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshConfiguration);
  return true;
}();

}  // namespace
