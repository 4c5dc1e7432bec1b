// The stand-in's own contract: scenario lines, the transcript's frame, and
// the readiness start.
#include <gtest/gtest.h>

#include "tests/support/host_runner.h"
#include "tests/support/scratch_folder.h"

namespace orv_test {
namespace {

// Runs the program under test as a separate process, feeds it a scenario of JSON lines and checks
// its exit status, its transcript and its messages on standard error. RunStandIn serves the
// scenario cases and hands back the transcript split into lines, which are compared as parsed
// JSON, so key order and spacing do not matter. Cases that need an unreadable input or a full
// output go through /bin/sh, and the readiness case starts the program directly with RunProgram.
// The tests share no state and can run in any order.
TEST(StandInTest, EachCommandEndsWithItsLineNumberAndTheRunWithExit) {
  HostRun run = RunStandIn("# a comment\n\n{\"do\":\"run_loop\"}\n{\"do\":\"run_loop\"}\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.lines.size(), 3u);
  EXPECT_EQ(run.lines[0], ParseJson(R"({"done":3})"));
  EXPECT_EQ(run.lines[1], ParseJson(R"({"done":4})"));
  EXPECT_EQ(run.lines[2], ParseJson(R"({"exit":0})"));
}

TEST(StandInTest, AMalformedLineIsNamedWithItsNumberAndEndsTheRunWithStatus2) {
  // 1001 levels here, and the table wraps them in one more pair of brackets, which makes 1002 and
  // so passes the limit of 1000.
  const std::string deep = std::string(1001, '[') + std::string(1001, ']');
  const struct {
    std::string line;
    const char* error;
    // True for faults found while the whole scenario is read, so that not even the good first line
    // runs. False for values that are checked only when their own command is carried out.
    bool before_any_runs;  // else the run ends at the line
  } cases[] = {
      {R"({"do":"run_loop")", "not valid JSON", true},
      {"[1]", "a command must be a JSON object", true},
      {R"({"verb":1})", "missing \"do\"", true},
      {R"({"do":"fly"})", "unknown command \"fly\"", true},
      {"[" + deep + "]", "nested more deeply than 1000 levels", true},
      {R"({"do":"run_loop"} garbage)", "not valid JSON", true},
      {R"({"do":"run_loop"}{"do":"run_loop"})", "not valid JSON", true},
      {R"({"do":"run_loop","do":"view"})", "not valid JSON", true},
      {R"({"do":"event","type":1,"clickCount":4294967297})", "\"clickCount\" must be", false},
      {R"({"do":"event","type":22,"deltaX":-2147483649})", "\"deltaX\" must be", false},
      {R"({"do":"event","type":22,"deltaY":0.5})", "\"deltaY\" must be", false},
      {R"({"do":"run","seconds":1e300})", "\"seconds\" must be a number from 0 to", false},
      {R"({"do":"download_limits","connect_ms":-1,"low_speed_seconds":1})",
       "\"connect_ms\" must be a number from 0 to", false},
      // A scenario may shorten the size limit, never lift it past 2 GiB.
      {R"({"do":"download_limits","connect_ms":1,"low_speed_seconds":1,"max_bytes":2147483649})",
       "\"max_bytes\" must be a number from 0 to", false},
      // The pasteboard it made goes too (LSan under the sanitizers).
      {R"({"do":"drop","phase":"entered","location":[0,0],"pasteboard":{"string":7}})",
       "\"string\" must be a string", false},
      // Every command knows its keys, nested ones too.
      {R"({"do":"view","frame":[0,0,400,300],"windw":{"number":2}})",
       "unknown key \"windw\" in \"view\"", true},
      {R"({"do":"view","frame":[0,0,400,300],"window":{"nubmer":2}})",
       "unknown key \"window.nubmer\" in \"view\"", true},
      {R"({"do":"drag","data":{"file_nam":"a.pdf"},"allowed":1,"point":[0,0]})",
       "unknown key \"data.file_nam\" in \"drag\"", true},
      {R"({"do":"event","type":1,"clickcount":2})", "unknown key \"clickcount\" in \"event\"",
       true},
      {R"({"do":"drop","phase":"entered","location":[0,0],"pasteboard":{"strnig":"x"}})",
       "unknown key \"pasteboard.strnig\" in \"drop\"", true},
      {R"({"do":"run_loop","now":true})", "unknown key \"now\" in \"run_loop\"", true},
      {R"({"do":"call","method":"isKeyUpEvent:","args":[{"type":11,"keycode":1}]})",
       "unknown key \"keycode\" in the event", false},
      // Values outside a command's range.
      {R"({"do":"bytes","grow":4,"write":"x"})", "\"bytes\" needs one of", false},
      {R"({"do":"bytes","grow":4398046511104})", "\"grow\" must be from 0 to 1073741824", false},
  };
  for (const auto& c : cases) {
    // The deeply nested case is over 2000 characters long, so the trace shows just the beginning
    // of the line.
    SCOPED_TRACE(c.line.substr(0, 80));
    // A good command goes first. It puts the bad line at number 2 and leaves a trace in the
    // transcript when reading got as far as running it.
    HostRun run = RunStandIn(R"({"do":"view","frame":[0,0,400,300]})"
                             "\n" +
                             c.line + "\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("ORVTessary: scenario line 2: "), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
    if (c.before_any_runs) {
      EXPECT_TRUE(run.lines.empty());
    } else {
      ASSERT_FALSE(run.lines.empty());
      // The last entry is the first line's "done", so the refused line wrote neither a "done" of
      // its own nor an "exit".
      EXPECT_EQ(run.lines.back(), ParseJson(R"({"done":1})"));
    }
  }
}

// A rotation as large as a float cannot hold would be written as 1e+9999,
// which is no JSON: the line that asked for it is malformed.
TEST(StandInTest, ARotationPastAFloatsRangeIsAMalformedLine) {
  HostRun run = RunStandIn(R"({"do":"view","frame":[0,0,400,300],"window":{"scale":2}})"
                           "\n"
                           R"({"do":"event","type":3,"flags":131072,"location":[400,300]})"
                           "\n"
                           R"({"do":"event","type":7,"location":[1e39,296]})"
                           "\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(
      run.errors.find("ORVTessary: scenario line 3: a number out of range for the transcript"),
      std::string::npos)
      << run.errors;
  // Stops the test here when the transcript is empty, because back() on an empty vector is
  // undefined.
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.back(), ParseJson(R"({"done":2})"));
}

// A folder can be opened for reading but not read, and /dev/full refuses written data as a full
// disk would. Together they reach the read and write failures without special permissions. Status
// 2 stands for a bad scenario, 1 for a lost transcript.
TEST(StandInTest, AScenarioThatCannotBeReadOrATranscriptThatCannotBeWrittenFails) {
  ScratchFolder folder;
  // The quotes keep the path one shell word even when it holds spaces.
  const std::string stand_in = "'" + StandInPath() + "'";
  const struct {
    std::string command;
    int status;
    const char* error;
  } cases[] = {
      {stand_in + " '" + folder.path() + "'", 2, "cannot be read"},
      {stand_in + " - < '" + folder.path() + "'", 2, "cannot be read"},
      {"echo '{\"do\":\"run_loop\"}' | " + stand_in + " - > /dev/full", 1,
       "the transcript cannot be written"},
      {stand_in + " --orv-readiness > /dev/full", 1, "the transcript cannot be written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::string out, err;
    EXPECT_EQ(RunProgram("/bin/sh", {"-c", c.command}, &out, &err), c.status);
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
    // Holds for the first two cases because nothing was run, and for the last two because their
    // output goes to /dev/full.
    EXPECT_EQ(out, "");
  }
}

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
