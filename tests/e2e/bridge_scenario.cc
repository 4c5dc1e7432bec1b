/*
 * Builds the steps of an orv-host scenario as JSON commands and picks the answers out of a
 * finished run. A builder such as Load fills the object that Command starts, Line writes it
 * without line breaks, and Scenario ends each entry with a newline to make the text for RunHost.
 * Evals and RanCleanly then read the resulting HostRun, which a test should find clean before it
 * trusts the values.
 */
#include "tests/e2e/bridge_scenario.h"

namespace orv_test {

const char kRecordingPage[] = R"JS(
var received = [];
var registered = 0;
var ORV = {eventBridge: {receiver: {
  register: function(handler) { registered++; ORV.handler = handler; },
  emit: function() {
    var args = Array.prototype.slice.call(arguments);
    while (args.length > 1 && args[args.length - 1] === undefined) args.pop();
    received.push(args);
  }
}}};
var App = {attributes: {}};
)JS";

// Appended to other script text, so its last expression becomes the value of the eval. The greedy
// pattern cuts through the last " - " of a line, and `received` should be emptied first to keep
// older errors out.
const char kErrorLines[] =
    " ORV_native.emit({event: 'DoSendLogs'});"
    " received.filter(function(r) { return r[1] == 'error'; })"
    "  .map(function(r) { return r[2].replace(/^.* - /, ''); })";

namespace {

// With no indentation the writer puts the object on one line, and newlines inside strings are
// escaped, so a script of many lines is still one command.
std::string Line(const Json::Value& command) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, command);
}

Json::Value Command(const std::string& what) {
  Json::Value command;
  command["do"] = what;
  return command;
}

}  // namespace

std::string Browser(int id) {
  Json::Value command = Command("browser");
  command["id"] = id;
  return Line(command);
}

std::string Load(int browser, const std::string& frame, const std::string& script) {
  Json::Value command = Command("load");
  command["browser"] = browser;
  command["frame"] = frame;
  command["url"] = "https://tests.example/" + frame;
  command["script"] = script;
  return Line(command);
}

std::string Eval(int browser, const std::string& frame, const std::string& code) {
  Json::Value command = Command("eval");
  command["browser"] = browser;
  command["frame"] = frame;
  command["code"] = code;
  return Line(command);
}

std::string Detached(const std::string& code) {
  Json::Value command = Command("detached");
  command["code"] = code;
  return Line(command);
}

std::string Send(int browser, const std::string& name, const Json::Value& args) {
  Json::Value command = Command("send");
  command["browser"] = browser;
  command["name"] = name;
  command["args"] = args;
  return Line(command);
}

std::string Scenario(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string RecordingBrowser() { return Browser(1) + "\n" + Load(1, "main", kRecordingPage); }

// An eval that threw still has its line here, so indexes follow the eval and detached steps of the
// scenario.
std::vector<Json::Value> Evals(const HostRun& run) {
  std::vector<Json::Value> values;
  for (const Json::Value& line : run.With("eval")) values.push_back(line["eval"]);
  return values;
}

bool RanCleanly(const HostRun& run) {
  const std::vector<Json::Value> exits = run.With("exit");
  return run.status == 0 && exits.size() == 1 && exits[0]["exit"] == 0;
}

}  // namespace orv_test
