// Building orv-host scenarios for tests of the page bridge, and a page that
// stands in for the testing web application and records what reaches it.
#ifndef TESTS_E2E_BRIDGE_SCENARIO_H_
#define TESTS_E2E_BRIDGE_SCENARIO_H_

#include <json/json.h>

#include <string>
#include <vector>

#include "tests/support/host_runner.h"

namespace orv_test {

// Page script: defines ORV.eventBridge.receiver (register keeps the handler
// in ORV.handler and counts calls in `registered`; emit records the
// arguments of each page event in `received`, trailing undefined ones left
// out: [event], [event, payload], ["LogMessage", level, line]) and
// App.attributes, so that queued log lines are delivered.
extern const char kRecordingPage[];

// Page script for kRecordingPage: delivers the queued log lines, then gives
// the ERROR lines in `received`, each without its prefix.
extern const char kErrorLines[];

// One scenario line each.
std::string Browser(int id);
std::string Load(int browser, const std::string& frame, const std::string& script);
std::string Eval(int browser, const std::string& frame, const std::string& code);
std::string Detached(const std::string& code);
std::string Send(int browser, const std::string& name, const Json::Value& args);

// The lines joined into one scenario text.
std::string Scenario(const std::vector<std::string>& lines);

// Browser 1 with kRecordingPage in its main frame.
std::string RecordingBrowser();

// The value of each eval line of |run|, in order.
std::vector<Json::Value> Evals(const HostRun& run);

// True when orv-host succeeded and the renderer ended with exit code 0 (a
// renderer that crashed or, under the sanitizers, reported a fault did not).
bool RanCleanly(const HostRun& run);

}  // namespace orv_test

#endif  // TESTS_E2E_BRIDGE_SCENARIO_H_
