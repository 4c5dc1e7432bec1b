// Many tests here need the process as ctest gives it to them: without a
// configuration store yet (the store, and the log appender it attaches, are
// per-process singletons that live until the process ends), or without the
// settings another test left in it. ctest runs every test in a process of its
// own; run by hand, the binary says so before it runs more than one test.
#include <gtest/gtest.h>

#include <cstdio>

namespace {

class FreshProcessNotice : public ::testing::EmptyTestEventListener {
  void OnTestProgramStart(const ::testing::UnitTest& unit_test) override {
    if (unit_test.test_to_run_count() <= 1) return;
    std::fprintf(stderr,
                 "shared_tests: each test needs a process of its own (a fresh "
                 "configuration singleton); run them with ctest, or one at a "
                 "time with --gtest_filter. Run together, some fail.\n");
  }
};

const bool kNoticeAdded = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessNotice);
  return true;
}();

}  // namespace
