// orv-host: stands in for the browser application. It starts the helper as a
// renderer, drives it from a scenario and writes what happens as a transcript.
//
//   orv-host [--helper PATH] [--answer-config TEXT] [--extra-info JSON]
//            [--timeout SECONDS] SCENARIO
//
// SCENARIO "-" reads standard input. --timeout (default 30) bounds each
// scenario line with everything it causes; a renderer not done by then is
// killed. Exit status: 0 when every command ran
// and the renderer ended with 0; 1 when the renderer failed, died or hung, a
// command could not be carried out, or the transcript could not be written;
// 2 for a bad command line or scenario.

#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "list_json.h"
#include "scenario.h"
#include "scenario_lines.h"
#include "session.h"
#include "transcript.h"

namespace {

const char kUsage[] =
    "usage: orv-host [--helper PATH] [--answer-config TEXT] [--extra-info JSON]\n"
    "                [--timeout SECONDS] SCENARIO\n";

int UsageError(const std::string& problem) {
  std::cerr << "orv-host: " << problem << "\n" << kUsage;
  return 2;
}

// The folder of |path|, against which script files are found.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int main(int argc, char* argv[]) {
  orv_host::SessionOptions options;
  options.helper_path = ORV_DEFAULT_HELPER;
  std::string scenario_path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--helper") {
      if (!value(&options.helper_path)) return UsageError("--helper needs a path");
    } else if (arg == "--answer-config") {
      if (!value(&options.config_text)) return UsageError("--answer-config needs a text");
      options.answer_config = true;
    } else if (arg == "--extra-info") {
      if (!value(&text)) return UsageError("--extra-info needs a JSON array");
      Json::CharReaderBuilder builder;
      builder["failIfExtra"] = true;
      Json::Value json;
      std::string error;
      if (scenario_lines::ParseJson(builder, text, &json, &error) !=
          scenario_lines::JsonParse::kParsed)
        return UsageError("--extra-info is not valid JSON: " + error);
      options.extra_info = orv_host::JsonToList(json, &error);
      if (!options.extra_info) return UsageError("--extra-info: " + error);
    } else if (arg == "--timeout") {
      char* end = nullptr;
      const long seconds = value(&text) ? std::strtol(text.c_str(), &end, 10) : 0;
      if (!end || *end || seconds <= 0 || seconds > 3600)
        return UsageError("--timeout needs a number of seconds (1 to 3600)");
      options.timeout_ms = static_cast<int>(seconds) * 1000;
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      return UsageError("unknown option " + arg);
    } else if (!scenario_path.empty()) {
      return UsageError("more than one scenario given");
    } else {
      scenario_path = arg;
    }
  }
  if (scenario_path.empty()) return UsageError("no scenario given");

  std::vector<orv_host::Command> commands;
  std::string error;
  bool parsed;
  if (scenario_path == "-") {
    parsed = orv_host::ParseScenario(stdin, ".", &commands, &error);
  } else {
    std::FILE* file = std::fopen(scenario_path.c_str(), "re");
    if (!file) {
      std::cerr << "orv-host: cannot read scenario " << scenario_path << "\n";
      return 2;
    }
    parsed = orv_host::ParseScenario(file, FolderOf(scenario_path), &commands, &error);
    std::fclose(file);
  }
  if (!parsed) {
    std::cerr << "orv-host: " << scenario_path << ": " << error << "\n";
    return 2;
  }

  orv_host::Transcript transcript(stdout);
  const int status = orv_host::RunSession(options, commands, &transcript);
  // A transcript that could not be written whole is no success.
  if (transcript.error() == 0) return status;
  std::cerr << "orv-host: the transcript cannot be written: " << std::strerror(transcript.error())
            << "\n";
  return 1;
}
