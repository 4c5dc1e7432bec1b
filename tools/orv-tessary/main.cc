// ORVTessary [--publisher-key FILE] SCENARIO (- reads standard input)
// ORVTessary --orv-readiness ...: as the launcher starts the browser.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AppKit/NSApplication.h"
#include "Foundation/Foundation.h"
#include "scenario_lines.h"
#include "stand_in.h"

namespace {

// Status 2 means the arguments, key file or scenario were not usable; a transcript that cannot be
// written gives 1.
int Usage() {
  std::fprintf(stderr,
               "usage: ORVTessary [--publisher-key FILE] SCENARIO (- reads standard input)\n");
  return 2;
}

// Reads every command before any runs, so a malformed line stops the run
// before it starts.
bool ReadScenario(std::FILE* in, std::vector<scenario_lines::Line>* lines) {
  std::string error;
  bool read = scenario_lines::ReadLines(in, lines, &error);
  // Stops at the first bad line, and checks none if ReadLines has already failed.
  for (auto line = lines->begin(); read && line != lines->end(); ++line) {
    const Json::Value& verb = line->object["do"];
    const stand_in::Command* command =
        verb.isString() ? stand_in::FindCommand(verb.asString()) : nullptr;
    if (!verb.isString()) {
      error = "missing \"do\"";
    } else if (!command) {
      error = "unknown command \"" + verb.asString() + "\"";
    } else {
      try {
        stand_in::RequireKnownKeys(line->object, command->keys, "\"" + verb.asString() + "\"");
        // The only way past the error handling below: the verb is text, the command exists and its
        // keys are known.
        continue;
      } catch (const stand_in::Malformed& malformed) {
        error = malformed.what();
      }
    }
    error = "line " + std::to_string(line->number) + ": " + error;
    read = false;
  }
  if (!read) std::fprintf(stderr, "ORVTessary: scenario %s\n", error.c_str());
  return read;
}

// A transcript that could not be written whole is said on stderr: the run
// is no success then.
bool TranscriptWritten() {
  const int error = stand_in::TranscriptError();
  if (error == 0) return true;
  std::fprintf(stderr, "ORVTessary: the transcript cannot be written: %s\n", std::strerror(error));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The flag counts wherever it stands. All arguments are echoed as one "started" line and no
  // scenario is read.
  for (const std::string& arg : args) {
    if (arg != "--orv-readiness") continue;
    Json::Value started(Json::arrayValue);
    for (const std::string& each : args) started.append(each);
    stand_in::Emit("started", started);
    return TranscriptWritten() ? 0 : 1;
  }
  if (args.size() == 3 && args[0] == "--publisher-key") {
    orv::PublisherKey key;
    orv::UpdateStatus read = orv::ReadPublisherKeyFile(args[1], &key);
    if (!read.ok()) {
      std::fprintf(stderr, "ORVTessary: %s\n", read.message().c_str());
      return 2;
    }
    stand_in::SetPublisherKey(key);
    // Leaves the scenario alone in args, so both forms of the command line share the check below.
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() != 1) return Usage();

  std::vector<scenario_lines::Line> lines;
  bool read;
  if (args[0] == "-") {
    read = ReadScenario(stdin, &lines);
  } else {
    std::FILE* file = std::fopen(args[0].c_str(), "re");
    if (!file) {
      std::fprintf(stderr, "ORVTessary: cannot read %s\n", args[0].c_str());
      return 2;
    }
    read = ReadScenario(file, &lines);
    std::fclose(file);
  }
  if (!read) return 2;

  // Stopping the main run loop lets a command that is waiting in it return, after which the loop
  // below sees isTerminated.
  NSApp()->setTerminationHandler([] {
    stand_in::Emit("terminate", true);
    NSRunLoop::mainRunLoop()->stop();
  });
  for (const scenario_lines::Line& line : lines) {
    try {
      // One pool for each line: what a command autoreleases is let go before its "done" line is
      // written, along with anything that release emits.
      NSAutoreleasePool pool;
      // FindCommand cannot return null here, because ReadScenario has already looked up each verb.
      stand_in::FindCommand(line.object["do"].asString())->handler(line.object);
      NSRunLoop::mainRunLoop()->runWaitedWork();
    } catch (const stand_in::Malformed& error) {
      // Key names were checked beforehand but values are parsed by the handlers, so earlier lines
      // may already have run and written output.
      std::fprintf(stderr, "ORVTessary: scenario line %llu: %s\n",
                   static_cast<unsigned long long>(line.number), error.what());
      return 2;
    }
    if (!TranscriptWritten()) return 1;
    // The line that terminates the application gets no "done", but "exit" still follows.
    if (NSApp()->isTerminated()) break;
    stand_in::Emit("done", Json::UInt64(line.number));
  }
  stand_in::Emit("exit", 0);
  return TranscriptWritten() ? 0 : 1;
}
