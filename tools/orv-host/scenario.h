// Reading an orv-host scenario: one JSON object per line, each a command for
// the renderer. Blank lines and lines starting with '#' are skipped.
#ifndef TOOLS_ORV_HOST_SCENARIO_H_
#define TOOLS_ORV_HOST_SCENARIO_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "include/cef_values.h"

namespace orv_host {

struct Command {
  enum class Kind { kBrowser, kLoad, kEval, kDetached, kSend, kFocus, kClose };

  uint64_t line = 0;  // 1-based line of the scenario text
  Kind kind = Kind::kBrowser;
  int browser = 0;
  std::string frame = "main";    // "main" or a sub-frame's name
  std::string url;               // load
  std::string script;            // load: page script, read from its file already
  std::string code;              // eval, detached
  std::string name;              // send
  CefRefPtr<CefListValue> args;  // send
  std::string node;              // focus: "editable", "plain" or "none"
};

// Parses |in|. "script_file" paths are read relative to |base_dir|. Returns
// false on the first bad line, with |error| naming its line number and what
// is wrong, or when |in| cannot be read; |commands| is then incomplete.
bool ParseScenario(std::FILE* in, const std::string& base_dir, std::vector<Command>* commands,
                   std::string* error);

}  // namespace orv_host

#endif  // TOOLS_ORV_HOST_SCENARIO_H_
