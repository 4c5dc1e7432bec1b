// Runs a scenario of view commands through the stand-in and groups the
// transcript by the command that caused each line.
#ifndef TESTS_E2E_VIEW_SCENARIO_H_
#define TESTS_E2E_VIEW_SCENARIO_H_

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/host_runner.h"

namespace orv_test {

struct ViewRun {
  HostRun run;
  // Line number -> what that command caused, before its {"done":N}.
  std::map<int, std::vector<Json::Value>> by_command;

  const std::vector<Json::Value>& Of(int line) { return by_command[line]; }
};

// Runs `lines` (line 1 first) and expects a clean end.
inline ViewRun RunView(const std::vector<std::string>& lines) {
  std::string scenario;
  for (const std::string& line : lines) scenario += line + "\n";
  ViewRun view;
  view.run = RunStandIn(scenario);
  EXPECT_EQ(view.run.status, 0) << view.run.errors;
  std::vector<Json::Value> pending;
  for (const Json::Value& line : view.run.lines) {
    if (line.isMember("done")) {
      view.by_command[line["done"].asInt()] = pending;
      pending.clear();
    } else if (!line.isMember("exit")) {
      pending.push_back(line);
    }
  }
  return view;
}

// Parses each text into a JSON value.
inline std::vector<Json::Value> Lines(const std::vector<std::string>& texts) {
  std::vector<Json::Value> lines;
  for (const std::string& text : texts) lines.push_back(ParseJson(text));
  return lines;
}

// The {"result":V} value a command wrote.
inline Json::Value ResultOf(ViewRun& view, int line) {
  const std::vector<Json::Value>& lines = view.Of(line);
  if (lines.empty() || !lines.back().isMember("result")) return Json::Value("no result");
  return lines.back()["result"];
}

}  // namespace orv_test

#endif  // TESTS_E2E_VIEW_SCENARIO_H_
