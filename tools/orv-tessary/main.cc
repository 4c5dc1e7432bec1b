// ORVTessary [--publisher-key FILE] SCENARIO (- reads standard input)
// ORVTessary --orv-readiness ...: as the launcher starts the browser.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "AppKit/NSApplication.h"
#include "Foundation/Foundation.h"
#include "stand_in.h"

namespace {

struct Line {
  int number;
  Json::Value command;
};

int Usage() {
  std::fprintf(stderr,
               "usage: ORVTessary [--publisher-key FILE] SCENARIO (- reads standard input)\n");
  return 2;
}

// Reads every command before any runs, so a malformed line stops the run
// before it starts.
bool ReadScenario(std::istream& in, std::vector<Line>* lines) {
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos || text[start] == '#') continue;
    Json::Value command;
    Json::Reader reader;
    std::string error;
    if (!reader.parse(text, command, false)) {
      error = "not JSON: " + reader.getFormattedErrorMessages();
    } else if (!command.isObject()) {
      error = "a command must be a JSON object";
    } else if (!command["do"].isString()) {
      error = "missing \"do\"";
    } else if (!stand_in::FindCommand(command["do"].asString())) {
      error = "unknown command \"" + command["do"].asString() + "\"";
    }
    if (!error.empty()) {
      while (!error.empty() && error.back() == '\n') error.pop_back();
      std::fprintf(stderr, "ORVTessary: scenario line %d: %s\n", number, error.c_str());
      return false;
    }
    lines->push_back({number, command});
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& arg : args) {
    if (arg != "--orv-readiness") continue;
    Json::Value started(Json::arrayValue);
    for (const std::string& each : args) started.append(each);
    stand_in::Emit("started", started);
    return 0;
  }
  if (args.size() == 3 && args[0] == "--publisher-key") {
    orv::PublisherKey key;
    orv::UpdateStatus read = orv::ReadPublisherKeyFile(args[1], &key);
    if (!read.ok()) {
      std::fprintf(stderr, "ORVTessary: %s\n", read.message().c_str());
      return 2;
    }
    stand_in::SetPublisherKey(key);
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() != 1) return Usage();

  std::vector<Line> lines;
  bool read;
  if (args[0] == "-") {
    read = ReadScenario(std::cin, &lines);
  } else {
    std::ifstream file(args[0]);
    if (!file) {
      std::fprintf(stderr, "ORVTessary: cannot read %s\n", args[0].c_str());
      return 2;
    }
    read = ReadScenario(file, &lines);
  }
  if (!read) return 2;

  NSApp()->setTerminationHandler([] {
    stand_in::Emit("terminate", true);
    NSRunLoop::mainRunLoop()->stop();
  });
  for (const Line& line : lines) {
    try {
      NSAutoreleasePool pool;
      (*stand_in::FindCommand(line.command["do"].asString()))(line.command);
      NSRunLoop::mainRunLoop()->runWaitedWork();
    } catch (const stand_in::Malformed& error) {
      std::fprintf(stderr, "ORVTessary: scenario line %d: %s\n", line.number, error.what());
      return 2;
    }
    if (NSApp()->isTerminated()) break;
    stand_in::Emit("done", line.number);
  }
  stand_in::Emit("exit", 0);
  return 0;
}
