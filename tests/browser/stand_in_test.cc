// The stand-in's own contract: scenario lines, the transcript's frame, and
// the readiness start.
#include <gtest/gtest.h>

#include "tests/support/host_runner.h"

namespace orv_test {
namespace {

TEST(StandInTest, EachCommandEndsWithItsLineNumberAndTheRunWithExit) {
  HostRun run = RunStandIn("# a comment\n\n{\"do\":\"run_loop\"}\n{\"do\":\"run_loop\"}\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.lines.size(), 3u);
  EXPECT_EQ(run.lines[0], ParseJson(R"({"done":3})"));
  EXPECT_EQ(run.lines[1], ParseJson(R"({"done":4})"));
  EXPECT_EQ(run.lines[2], ParseJson(R"({"exit":0})"));
}

// A valid command comes first in each scenario, so empty output shows that all lines are checked
// before the first command runs. The bad lines are an unclosed object, an array, an object without
// `do` and an unknown command.
TEST(StandInTest, MalformedLinesStopBeforeAnythingRuns) {
  const char* cases[] = {"{\"do\":\"run_loop\"", "[1]", "{\"verb\":1}", "{\"do\":\"fly\"}"};
  for (const char* bad : cases) {
    HostRun run = RunStandIn(std::string("{\"do\":\"run_loop\"}\n") + bad + "\n");
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_TRUE(run.lines.empty()) << bad;
    EXPECT_NE(run.errors.find("line 2"), std::string::npos) << run.errors;
  }
}

// The arguments must come back in the order given, without a scenario being read.
TEST(StandInTest, StartedInReadinessModeItNamesItsArgumentsAndEnds) {
  std::string out, err;
  int status = RunProgram(StandInPath(), {"--orv-readiness", "--enable-logging=stderr", "--v=1"},
                          &out, &err);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ParseJson(out),
            ParseJson(R"({"started":["--orv-readiness","--enable-logging=stderr","--v=1"]})"));
}

}  // namespace
}  // namespace orv_test
