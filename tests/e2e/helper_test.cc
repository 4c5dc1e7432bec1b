// The helper program as CEF starts it: its process types, the focus report of
// its renderer delegate, messages nobody claims, and a renderer whose page
// bridge could not be registered.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/host_runner.h"

namespace {

using orv_test::HostOptions;
using orv_test::HostRun;
using orv_test::ParseJson;
using orv_test::RunHost;

struct FocusStep {
  int browser;
  const char* node;
};

struct FocusCase {
  const char* name;
  std::vector<FocusStep> steps;
  std::vector<std::pair<int, bool>> reports;  // (browser, editable) sent
};

TEST(Helper, ReportsOnlyChangesOfEditableFocus) {
  const FocusCase cases[] = {
      {"editable to editable", {{1, "editable"}, {1, "editable"}}, {{1, true}}},
      {"plain before any editable", {{1, "plain"}, {1, "none"}}, {}},
      {"editable to nothing", {{1, "editable"}, {1, "none"}}, {{1, true}, {1, false}}},
      {"editable, plain, editable",
       {{1, "editable"}, {1, "plain"}, {1, "editable"}},
       {{1, true}, {1, false}, {1, true}}},
      // One flag for the whole process, whichever browser has focus.
      {"two browsers share the flag",
       {{1, "editable"}, {2, "editable"}, {2, "plain"}, {1, "plain"}},
       {{1, true}, {2, false}}},
  };
  for (const FocusCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string scenario = "{\"do\":\"browser\",\"id\":1}\n{\"do\":\"browser\",\"id\":2}\n";
    for (const FocusStep& step : c.steps) {
      scenario += "{\"do\":\"focus\",\"browser\":" + std::to_string(step.browser) + ",\"node\":\"" +
                  step.node + "\"}\n";
    }
    HostRun run = RunHost(scenario);
    EXPECT_EQ(run.status, 0) << run.errors;
    std::vector<Json::Value> expected;
    for (const auto& report : c.reports) {
      Json::Value line;
      line["msg"] = "ClientRenderer.FocusedNodeChanged";
      line["browser"] = report.first;
      line["args"].append(report.second);
      expected.push_back(line);
    }
    EXPECT_EQ(run.With("msg", "ClientRenderer.FocusedNodeChanged"), expected);
  }
}

TEST(Helper, MessagesNobodyClaimsAreAnsweredFalse) {
  HostRun run = RunHost(R"(
{"do":"browser","id":1}
{"do":"send","browser":1,"name":"NoSuchMessage","args":["x"]}
{"do":"send","browser":1,"name":"ClientRenderer.FocusedNodeChanged","args":[true]}
{"do":"send","browser":1,"name":"cefquerymsg"}
)");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.With("sent"),
            (std::vector<Json::Value>{
                ParseJson(R"({"sent":"NoSuchMessage","handled":false})"),
                ParseJson(R"({"sent":"ClientRenderer.FocusedNodeChanged","handled":false})"),
                ParseJson(R"({"sent":"cefquerymsg","handled":false})")}));
}

TEST(Helper, WithoutThePageBridgePagesAreStillMarkedAndConfigured) {
  HostOptions options;
  options.args = {"--helper", ORV_BRIDGELESS_HELPER, "--answer-config",
                  R"({"config":{"deviceId":"first"}})"};
  const std::string page =
      R"("script":"var seen = [navigator.isSecureBrowser, typeof ORV_native];"})";
  HostRun run = RunHost(R"(
{"do":"browser","id":1}
{"do":"load","browser":1,"url":"http://a/",)" +
                            page + R"(
{"do":"load","browser":1,"frame":"kid","url":"http://b/",)" +
                            page + R"(
{"do":"eval","browser":1,"code":"seen"}
{"do":"eval","browser":1,"frame":"kid","code":"seen"}
{"do":"send","browser":1,"name":"SetORVConfiguration","args":["{\"config\":{\"deviceId\":\"second\"}}"]}
)",
                        options);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.With("eval"),
            std::vector<Json::Value>(2, ParseJson(R"({"eval":[true,"undefined"]})")));
  EXPECT_EQ(run.With("msg", "GetORVConfiguration").size(), 2u);
  EXPECT_EQ(
      run.With("sent", "SetORVConfiguration"),
      std::vector<Json::Value>(3, ParseJson(R"({"sent":"SetORVConfiguration","handled":true})")));
  EXPECT_EQ(run.With("log", "Setting config deviceId to first").size(), 2u);
  EXPECT_EQ(run.With("log", "Setting config deviceId to second").size(), 1u);
}

// Runs the helper with |args| and an open channel; returns its exit status
// and whether it wrote anything on the channel or on its outputs.
struct DirectRun {
  int status;
  bool wrote_to_channel;
  std::string out, err;
};

DirectRun RunHelperWithChannel(const std::vector<std::string>& args) {
  int fds[2];
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
  fcntl(fds[1], F_SETFD, 0);  // the helper's end survives exec
  std::vector<std::string> all = args;
  for (std::string& arg : all) {
    const size_t at = arg.find("FD");
    if (at != std::string::npos) arg.replace(at, 2, std::to_string(fds[1]));
  }
  DirectRun run;
  run.status = orv_test::RunProgram(orv_test::HelperPath(), all, &run.out, &run.err);
  close(fds[1]);
  char byte;
  run.wrote_to_channel = recv(fds[0], &byte, 1, MSG_DONTWAIT) > 0;
  close(fds[0]);
  return run;
}

TEST(Helper, OtherProcessTypesEndAtOnceWithoutRendererWork) {
  for (const char* type : {"--type=gpu-process", "--type=utility", "--type=zygote"}) {
    SCOPED_TRACE(type);
    // Logging is on, so any work of a renderer or a delegate would show.
    DirectRun run = RunHelperWithChannel(
        {type, "--ipc-fd=FD", "--enable-logging=stderr", "--log-severity=verbose"});
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(run.wrote_to_channel);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
  }
}

TEST(Helper, WithoutATypeItIsTheBrowserProcessAndReturnsMinusOne) {
  DirectRun run = RunHelperWithChannel({"--ipc-fd=FD"});
  EXPECT_EQ(run.status, 255);
  EXPECT_FALSE(run.wrote_to_channel);
}

TEST(Helper, ARendererWithoutChannelFails) {
  for (const char* fd_switch : {"", "--ipc-fd=", "--ipc-fd=x", "--ipc-fd=999"}) {
    SCOPED_TRACE(fd_switch);
    std::string out, err;
    std::vector<std::string> args = {"--type=renderer"};
    if (*fd_switch) args.push_back(fd_switch);
    EXPECT_EQ(orv_test::RunProgram(orv_test::HelperPath(), args, &out, &err), 1);
    EXPECT_NE(err.find("--ipc-fd"), std::string::npos) << err;
  }
}

}  // namespace
