/*
 * Checks which log messages the minimum level lets through, what location and severity each line
 * carries, how a sink receives lines, and how command-line switches choose the level and the file.
 * The tests write through the logging macros and read the result back from a ScopedLogCapture, a
 * sink or the log file. Level and sink are set through free functions, not on an object, so they
 * are shared state and the order of calls matters.
 */
#include "include/base/cef_logging.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libcef/common/logging_internal.h"
#include "tests/support/files.h"

namespace {

using cef_internal::ScopedLogCapture;

// Counts how often a stream operand was evaluated.
int Touch(int* counter) { return ++*counter; }

TEST(CefLoggingTest, WritesOnlyWhatTheMinimumLevelAdmits) {
  cef::logging::SetMinLogLevel(cef::logging::LOG_WARNING);
  ScopedLogCapture capture;
  int evaluated = 0;
  LOG(INFO) << "info " << Touch(&evaluated);
  LOG(WARNING) << "warning " << Touch(&evaluated);
  LOG(ERROR) << "error";
  // A false condition must skip the operands as well as the message, otherwise the count checked
  // below would be 2.
  LOG_IF(ERROR, false) << "skipped " << Touch(&evaluated);
  LOG_IF(ERROR, true) << "taken";
  VLOG(1) << "verbose " << Touch(&evaluated);
  EXPECT_EQ(evaluated, 1);  // operands below the level are never formatted
  const std::vector<std::string> expected = {"warning 1", "error", "taken"};
  EXPECT_EQ(capture.messages(), expected);

  // VLOG(n) logs at severity -n, so a minimum of -2 admits VLOG(2) and drops VLOG(3), whose -3
  // lies below it.
  cef::logging::SetMinLogLevel(-2);
  ScopedLogCapture verbose;
  VLOG(2) << "two";
  VLOG(3) << "three";
  EXPECT_EQ(verbose.messages(), std::vector<std::string>{"two"});
}

TEST(CefLoggingTest, LinesCarryFileLineAndSeverity) {
  ScopedLogCapture capture;
  // The LOG statement has to stay on the very next line. Anything put between the two, even a
  // comment, makes the expected number wrong.
  const int line = __LINE__ + 1;
  LOG(ERROR) << "located";
  cef::logging::LogMessage("orv_configuration", 77, cef::logging::LOG_ERROR).stream() << "named";
  LOG(FATAL) << "fatal does not abort";
  const auto lines = capture.lines();
  ASSERT_EQ(lines.size(), 3u);
  // Only the base name of the source path is reported. A name without folders, such as the one
  // passed to LogMessage directly, comes through as it is.
  EXPECT_EQ(lines[0].file, "logging_test.cc");
  EXPECT_EQ(lines[0].line, line);
  EXPECT_EQ(lines[0].severity, cef::logging::LOG_ERROR);
  EXPECT_EQ(lines[1].file, "orv_configuration");
  EXPECT_EQ(lines[1].line, 77);
  EXPECT_EQ(lines[2].severity, cef::logging::LOG_FATAL);
}

TEST(CefLoggingTest, SinkReceivesEveryLineAndMayLogItself) {
  std::vector<std::string> forwarded;
  cef_internal::SetLogSink(
      [&](int severity, const char* file, int line, const std::string& message) {
        // The line is stored before the nested LOG runs, so "outer" comes first in the vector.
        forwarded.push_back(std::to_string(severity) + " " + file + ":" + std::to_string(line) +
                            " " + message);
        // Only "outer" triggers another line, which ends the recursion after one step. The nested
        // line is counted only while the minimum level admits INFO.
        if (message == "outer") LOG(INFO) << "from sink";
      });
  LOG(WARNING) << "outer";
  // The sink refers to the local vector, so it must be removed before the test returns. The line
  // logged next shows that nothing is forwarded any more.
  cef_internal::SetLogSink(nullptr);
  LOG(WARNING) << "after";
  ASSERT_EQ(forwarded.size(), 2u);
  // The prefix is 18 characters long: severity 1 for a warning, a space, the 15 of the file name
  // and the colon. It stops before the line number, which changes with edits.
  EXPECT_EQ(forwarded[0].substr(0, 18), "1 logging_test.cc:");
  EXPECT_NE(forwarded[0].find(" outer"), std::string::npos);
  EXPECT_NE(forwarded[1].find(" from sink"), std::string::npos);
}

// The process id keeps test processes that run at the same time from sharing one file.
std::string TempPath() {
  return testing::TempDir() + "cef_log_" + std::to_string(getpid()) + ".txt";
}

using orv_test::ReadFile;

TEST(CefLoggingTest, CommandLineSwitchesChooseLevelAndFile) {
  const std::string path = TempPath();
  std::remove(path.c_str());
  const std::string file_arg = "--log-file=" + path;
  const char* argv[] = {"helper", "--type=renderer", file_arg.c_str(), "--log-severity=warning"};
  ASSERT_TRUE(cef_internal::InitLoggingFromCommandLine(4, argv));
  EXPECT_EQ(cef::logging::GetMinLogLevel(), cef::logging::LOG_WARNING);
  LOG(INFO) << "not written";
  LOG(ERROR) << "written to file";
  // Nothing here closes or flushes the log first, so a line must have reached the file by the time
  // its LOG statement ends.
  const std::string text = ReadFile(path);
  EXPECT_EQ(text.find("not written"), std::string::npos);
  EXPECT_NE(text.find(":ERROR:logging_test.cc("), std::string::npos);
  EXPECT_NE(text.find(")] written to file\n"), std::string::npos);
  std::remove(path.c_str());

  struct Case {
    std::vector<const char*> args;
    int min_level;
  };
  // Each call starts from the defaults: the bare "helper" row expects LOG_INFO although the level
  // was WARNING just before. The "disable" row must stay last, because the FATAL check after the
  // loop relies on the level it leaves behind.
  const Case cases[] = {
      {{"helper"}, cef::logging::LOG_INFO},
      {{"helper", "--enable-logging=stderr", "--v=1"}, -1},
      {{"helper", "--log-severity=verbose"}, cef::logging::LOG_VERBOSE},
      {{"helper", "--log-severity=error"}, cef::logging::LOG_ERROR},
      {{"helper", "--log-severity=disable"}, cef::logging::LOG_NUM_SEVERITIES},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(
        cef_internal::InitLoggingFromCommandLine(static_cast<int>(c.args.size()), c.args.data()));
    EXPECT_EQ(cef::logging::GetMinLogLevel(), c.min_level) << c.args.back();
  }
  ScopedLogCapture capture;
  LOG(FATAL) << "disabled";
  EXPECT_TRUE(capture.lines().empty());

  const char* bad[] = {"helper", "--log-file=/nonexistent/dir/log.txt"};
  EXPECT_FALSE(cef_internal::InitLoggingFromCommandLine(2, bad));
}

}  // namespace
