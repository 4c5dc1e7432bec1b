// The host's inputs, and what it does when the scenario or the renderer goes
// wrong: clear errors, a transcript that ends with the renderer's exit, no
// hang and no renderer left behind.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "tests/support/host_runner.h"

namespace {

using orv_test::HostOptions;
using orv_test::HostRun;
using orv_test::ParseJson;
using orv_test::RunHost;

TEST(HostErrors, BadScenarioLinesAreNamedAndNothingRuns) {
  struct Case {
    std::string line;
    const char* error;
  };
  // Each case pairs one bad line with a fragment of the error it must give. The last has 1001
  // nested arrays, one more than the limit the message names.
  const Case cases[] = {
      {R"({"do":"browser","id":1)", "not valid JSON"},
      {R"(["do","browser"])", "must be a JSON object"},
      {R"({"id":1})", "missing \"do\""},
      {R"({"do":"jump"})", "unknown command \"jump\""},
      {R"({"do":"eval","browser":1})", "\"eval\" needs \"code\""},
      {R"({"do":"browser","id":"1"})", "\"id\" must be an integer"},
      {R"({"do":"browser","id":1.5})", "\"id\" must be an integer"},
      {R"({"do":"eval","browser":1,"code":3})", "\"code\" must be a string"},
      {R"({"do":"eval","browser":1,"code":"1","extra":0})", "unexpected key \"extra\""},
      {R"({"do":"focus","browser":1,"node":"button"})", "\"node\" must be"},
      {R"({"do":"send","browser":1,"name":"x","args":[{"a":1}]})", "not objects"},
      {R"({"do":"send","browser":1,"name":"x","args":"x"})", "\"args\" must be an array"},
      {R"({"do":"load","browser":1,"script":"","script_file":"a.js"})", "not both"},
      {R"({"do":"load","browser":1,"script_file":"missing.js"})", "cannot read script file"},
      {R"({"do":"load","browser":1,"frame":""})", "\"frame\" must not be empty"},
      {R"({"do":"browser","id":1,"ID":2})", "unexpected key \"ID\" in \"browser\""},
      {std::string(1001, '[') + std::string(1001, ']'), "nested more deeply than 1000 levels"},
  };
  for (const Case& c : cases) {
    // The trace is cut to 80 characters because the nested case is 2002 characters long.
    SCOPED_TRACE(c.line.substr(0, 80));
    // The comment, the empty line and the good command come first, so the bad line is the fourth.
    // Comments and empty lines must therefore be counted, and the good command before it must not
    // start a renderer.
    HostRun run =
        RunHost(std::string("# a comment\n\n{\"do\":\"browser\",\"id\":1}\n") + c.line + "\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("line 4: "), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
    EXPECT_TRUE(run.lines.empty());  // checked before any renderer starts
  }
}

TEST(Host, ScriptFilesAreReadBesideTheScenario) {
  HostOptions options;
  // The scenario names the file without a folder, and only the script in it defines fromFile, so
  // the eval can give "yes" only if that file was found and run.
  options.files["page.js"] = "var fromFile = 'yes';";
  HostRun run = RunHost(R"(
{"do":"browser","id":1}
{"do":"load","browser":1,"url":"http://a/","script_file":"page.js"}
{"do":"eval","browser":1,"code":"fromFile"}
)",
                        options);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.With("eval")[0], ParseJson(R"({"eval":"yes"})"));
}

TEST(Host, AScenarioCanComeFromStandardInput) {
  std::string out, err;
  // The final "-" makes the host read its scenario from the pipe. The JSON is in single quotes for
  // the shell, so the code in it must not contain any.
  const std::string command = "printf '%s\\n' '{\"do\":\"detached\",\"code\":\"6 * 7\"}' | '" +
                              orv_test::HostPath() + "' --helper '" + orv_test::HelperPath() +
                              "' -";
  EXPECT_EQ(orv_test::RunProgram("/bin/sh", {"-c", command}, &out, &err), 0) << err;
  // The output is compared as text, not parsed, so the spacing and the line feeds count too.
  EXPECT_EQ(out, "{\"eval\":42}\n{\"exit\":0}\n");
}

// A stand-in renderer program made of a shell script.
class FakeRenderer {
 public:
  explicit FakeRenderer(const std::string& body) {
    // mkstemp writes the name it chose into this array, so it cannot be a string literal.
    char pattern[] = "/tmp/orv-fake-renderer-XXXXXX";
    const int fd = mkstemp(pattern);
    close(fd);
    path_ = pattern;
    // The stream is closed at the end of the statement. Linux can refuse to run a file that is
    // still open for writing.
    std::ofstream(path_) << "#!/bin/sh\n" << body << "\n";
    // mkstemp creates the file readable and writable by its owner only, so it must be made
    // executable.
    chmod(path_.c_str(), 0700);
  }
  ~FakeRenderer() { unlink(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(HostErrors, ACrashingRendererIsReportedWithItsSignal) {
  // In the shell $$ is its own process id, so the script ends itself by the signal.
  FakeRenderer crashing("kill -SEGV $$");
  HostOptions options;
  options.args = {"--helper", crashing.path()};
  HostRun run = RunHost(R"({"do":"browser","id":1})", options);
  EXPECT_EQ(run.status, 1);
  ASSERT_FALSE(run.lines.empty());
  // The exit follows the shell's custom of 128 plus the signal: 128 + 11 = 139.
  EXPECT_EQ(run.lines.back(), ParseJson(R"({"exit":139,"signal":11})"));
  EXPECT_NE(run.errors.find("signal 11"), std::string::npos) << run.errors;
}

TEST(HostErrors, ARendererThatExitsEarlyIsReportedWithItsStatus) {
  FakeRenderer quitting("exit 3");
  HostOptions options;
  options.args = {"--helper", quitting.path()};
  HostRun run = RunHost(R"({"do":"browser","id":1})", options);
  EXPECT_EQ(run.status, 1);
  // The whole transcript is compared: nothing may precede the exit, and an ordinary exit carries
  // no "signal" key. The renderer's 3 appears only here and in the error, while the host itself
  // ends with 1.
  EXPECT_EQ(run.lines, std::vector<Json::Value>{ParseJson(R"({"exit":3})")});
  EXPECT_NE(run.errors.find("status 3"), std::string::npos) << run.errors;
}

TEST(HostErrors, AMissingHelperIsAnError) {
  HostOptions options;
  options.args = {"--helper", "/nonexistent/helper"};
  HostRun run = RunHost(R"({"do":"browser","id":1})", options);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("cannot run /nonexistent/helper"), std::string::npos) << run.errors;
}

TEST(HostErrors, ASilentRendererIsKilledAndNotLeftBehind) {
  char pid_file[] = "/tmp/orv-fake-renderer-pid-XXXXXX";
  close(mkstemp(pid_file));
  // exec puts sleep in the shell's place under the same process id, so the number in the file is
  // that of the process the host has to kill. Sleeping for 60 seconds far outlasts the time limit
  // of one second.
  FakeRenderer silent(std::string("echo $$ > ") + pid_file + "\nexec sleep 60");
  HostOptions options;
  options.args = {"--helper", silent.path(), "--timeout", "1"};
  HostRun run = RunHost(R"({"do":"browser","id":1})", options);
  EXPECT_EQ(run.status, 1);
  // 128 + 9 = 137: the renderer was ended by SIGKILL.
  EXPECT_EQ(run.lines.back(), ParseJson(R"({"exit":137,"signal":9})"));
  EXPECT_NE(run.errors.find("did not answer"), std::string::npos) << run.errors;
  pid_t pid = 0;
  std::ifstream(pid_file) >> pid;
  unlink(pid_file);
  // A file left empty gives 0, and kill with 0 would ask about the test's own process group.
  ASSERT_GT(pid, 0);
  // Signal 0 sends nothing and only asks whether the process exists. One that is dead but not yet
  // reaped still exists, so ESRCH shows that it was reaped as well.
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

TEST(HostErrors, RunawayPageScriptsDoNotHangTheHost) {
  // Silent, and talking without end.
  for (const char* script : {"for (;;) {}", "for (;;) { console.log('again'); }"}) {
    SCOPED_TRACE(script);
    HostOptions options;
    options.args = {"--timeout", "1"};
    // The script goes into the JSON without escaping, so it must hold no double quotes or
    // backslashes. The load is the second line, which the error has to name.
    HostRun run = RunHost(
        "{\"do\":\"browser\",\"id\":1}\n"
        "{\"do\":\"load\",\"browser\":1,\"url\":\"http://a/\",\"script\":\"" +
            std::string(script) +
            "\"}\n"
            "{\"do\":\"eval\",\"browser\":1,\"code\":\"'not reached'\"}\n",
        options);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("line 2: the renderer did not answer"), std::string::npos)
        << run.errors;
    // The eval after the stuck load must not have run, as the renderer was killed.
    EXPECT_TRUE(run.With("eval").empty());
    EXPECT_EQ(run.lines.back(), ParseJson(R"({"exit":137,"signal":9})"));
  }
}

TEST(HostErrors, AResultTooDeepForJsonIsReportedAndTheRunGoesOn) {
  // The script wraps an empty array 1001 times, which makes 1002 levels, over the limit of 999.
  // Taking [0] three times leaves 999, which just fits; the transcript's own object around it
  // makes 1000.
  HostRun run = RunHost(R"(
{"do":"browser","id":1}
{"do":"load","browser":1,"script":"var x = []; for (var i = 0; i < 1001; i++) x = [x];"}
{"do":"eval","browser":1,"code":"x"}
{"do":"eval","browser":1,"code":"x[0][0][0]"}
)");
  EXPECT_EQ(run.status, 0) << run.errors;
  const std::vector<Json::Value> evals = run.With("eval");
  // The checks below index both results, so a wrong count must end the test here.
  ASSERT_EQ(evals.size(), 2u);
  EXPECT_TRUE(evals[0]["eval"].isNull());
  EXPECT_EQ(evals[0]["exception"],
            "the result is JSON nested more deeply than 999 levels, too deep for the transcript");
  EXPECT_TRUE(evals[1]["eval"].isArray());  // a little less deep fits
  EXPECT_EQ(run.lines.back(), ParseJson(R"({"exit":0})"));
}

TEST(HostErrors, ATranscriptThatCannotBeWrittenIsReported) {
  std::string out, err;
  // Every write to /dev/full fails as if the disk were full. The status of a pipeline is that of
  // its last command, here the host.
  const std::string command = "echo '{\"do\":\"browser\",\"id\":1}' | '" + orv_test::HostPath() +
                              "' --helper '" + orv_test::HelperPath() + "' - > /dev/full";
  EXPECT_EQ(orv_test::RunProgram("/bin/sh", {"-c", command}, &out, &err), 1);
  EXPECT_NE(err.find("orv-host: the transcript cannot be written: No space left on device"),
            std::string::npos)
      << err;
}

TEST(HostErrors, BadCommandLinesAreUsageErrors) {
  // In order: no scenario, an option without its value, an unknown option, a time limit of 0,
  // extra info that is an object, extra info nested too deeply, and two scenarios.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--helper"},
      {"--unknown", "x"},
      {"--timeout", "0", "-"},
      {"--extra-info", "{\"not\":\"a list\"}", "-"},
      {"--extra-info", std::string(1001, '[') + std::string(1001, ']'), "-"},
      {"a", "b"},
  };
  for (const auto& args : cases) {
    std::string out, err;
    EXPECT_EQ(orv_test::RunProgram(orv_test::HostPath(), args, &out, &err), 2);
    EXPECT_NE(err.find("usage: orv-host"), std::string::npos) << err;
    // The usage goes to standard error only, so a reader of the transcript never meets it.
    EXPECT_EQ(out, "");
  }
}

}  // namespace
