// One run of a scenario: starts the helper as a renderer, carries out the
// commands one after another, answers what the renderer asks, and writes
// the transcript.
#ifndef TOOLS_ORV_HOST_SESSION_H_
#define TOOLS_ORV_HOST_SESSION_H_

#include <string>
#include <vector>

#include "include/cef_values.h"
#include "scenario.h"
#include "transcript.h"

namespace orv_host {

struct SessionOptions {
  std::string helper_path;
  // When set, every "GetORVConfiguration" is answered with
  // "SetORVConfiguration" carrying |config_text|.
  bool answer_config = false;
  std::string config_text;
  // Handed to the renderer's OnRenderThreadCreated.
  CefRefPtr<CefListValue> extra_info;
  // How long one scenario line may take, with everything it causes; a
  // renderer that is not done by then is killed.
  int timeout_ms = 30000;
};

// Runs |commands|, writing to |transcript|; its last line is the renderer's
// exit. Returns the host's exit status: 0 when every command was carried out
// and the renderer ended with 0, else 1 with the reason on stderr. No
// renderer is left running on return.
int RunSession(const SessionOptions& options, const std::vector<Command>& commands,
               Transcript* transcript);

}  // namespace orv_host

#endif  // TOOLS_ORV_HOST_SESSION_H_
