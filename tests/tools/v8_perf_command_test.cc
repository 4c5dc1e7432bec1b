// The v8-perf command as a person runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cefclient/renderer/performance_test.h"

namespace {

// Runs the command through a shell, collects its standard output line by line and checks the rows
// and the exit status. RunCommand is the only way in: it fills a CommandResult, whose exit code
// stays -1 when the command could not be started or did not exit normally. The rows are then
// compared by position with the kPerfTests table, so the command must print them in table order.
struct CommandResult {
  int exit_code = -1;
  std::vector<std::string> lines;  // standard output
};

CommandResult RunCommand(const std::string& arguments) {
  CommandResult result;
  const std::string command =
      std::string("'") + V8_PERF_COMMAND + "' " + arguments + " 2>/dev/null";
  FILE* out = popen(command.c_str(), "r");
  if (!out) return result;
  char buffer[512];
  // One read takes at most 511 characters, so a longer line would arrive as several entries and
  // upset the row count.
  while (fgets(buffer, sizeof buffer, out)) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    result.lines.push_back(line);
  }
  const int status = pclose(out);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

TEST(V8PerfCommand, PrintsEveryRowWithItsRepetitionsAndMilliseconds) {
  using client::performance_test::kPerfTests;
  using client::performance_test::kPerfTestsCount;
  const CommandResult result = RunCommand("--iterations 3");
  EXPECT_EQ(0, result.exit_code);
  // Must stop the test on a mismatch, since the loop below indexes lines by the table's count.
  ASSERT_EQ(static_cast<size_t>(kPerfTestsCount), result.lines.size());
  for (int i = 0; i < kPerfTestsCount; ++i) {
    SCOPED_TRACE(result.lines[i]);
    std::istringstream fields(result.lines[i]);
    std::string name, unit;
    // Starting at -1 makes a number that was never read fail the checks below.
    int repetitions = -1;
    long long ms = -1;
    fields >> name >> repetitions >> ms >> unit;
    EXPECT_EQ(kPerfTests[i].name, name);
    EXPECT_EQ(3, repetitions);
    EXPECT_GE(ms, 0);
    EXPECT_EQ("ms", unit);
  }
}

TEST(V8PerfCommand, RefusesArgumentsItDoesNotKnow) {
  // In order: a missing value, a negative one, trailing text after the number, and an unknown
  // option.
  for (const char* arguments : {"--iterations", "--iterations -1", "--iterations 3x", "--fast"}) {
    SCOPED_TRACE(arguments);
    const CommandResult result = RunCommand(arguments);
    EXPECT_EQ(2, result.exit_code);
    EXPECT_TRUE(result.lines.empty());
  }
}

}  // namespace
