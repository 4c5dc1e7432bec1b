// Runs orv-host on a scenario text and hands back what it wrote, for tests
// that drive the real helper through the host.
//
//   HostRun run = RunHost(R"({"do":"browser","id":1}
//   {"do":"detached","code":"1+1"})");
//   EXPECT_EQ(run.status, 0);
//   EXPECT_EQ(run.With("eval")[0]["eval"], 2);
#ifndef TESTS_SUPPORT_HOST_RUNNER_H_
#define TESTS_SUPPORT_HOST_RUNNER_H_

#include <json/json.h>

#include <map>
#include <string>
#include <vector>

namespace orv_test {

// The programs under test, as built.
std::string HostPath();
std::string HelperPath();
// The browser application's stand-in, ORVTessary.
std::string StandInPath();

struct HostOptions {
  // Options placed before the scenario, e.g. {"--answer-config", "{}"}.
  std::vector<std::string> args;
  // Files written beside the scenario (name -> content), for "script_file".
  std::map<std::string, std::string> files;
};

struct HostRun {
  int status = -1;     // orv-host's exit status; -1 when it was killed
  std::string errors;  // everything orv-host wrote on stderr
  // The transcript, one object per line; lines that are not JSON objects
  // are left out.
  std::vector<Json::Value> lines;

  // The transcript lines that have |key| ("msg", "eval", ...), in order.
  std::vector<Json::Value> With(const std::string& key) const;
  // The transcript lines that have |key| with the text |value|, e.g.
  // With("msg", "GetORVConfiguration").
  std::vector<Json::Value> With(const std::string& key, const std::string& value) const;
};

// Writes |scenario| to a fresh folder (with |options.files|), runs orv-host
// on it with the built helper and waits for it. The folder is removed after.
HostRun RunHost(const std::string& scenario, const HostOptions& options = {});

// Writes |scenario| to a fresh folder and runs the stand-in ORVTessary on
// it, with |args| before the scenario's path; the same shape of result.
HostRun RunStandIn(const std::string& scenario, const std::vector<std::string>& args = {});

// The run that orv-host's exit |status|, its standard output |out| (the
// transcript) and its standard error |err| describe.
HostRun ParseHostRun(int status, const std::string& out, const std::string& err);

// Runs |program| with |args| and returns its exit status (-1 when killed),
// filling |out| and |err| with what it wrote.
int RunProgram(const std::string& program, const std::vector<std::string>& args, std::string* out,
               std::string* err);

// |value| as one line of JSON, for building scenario lines.
std::string ToJson(const Json::Value& value);

// Parses one JSON text (for comparing transcript lines with expectations).
Json::Value ParseJson(const std::string& text);

}  // namespace orv_test

#endif  // TESTS_SUPPORT_HOST_RUNNER_H_
