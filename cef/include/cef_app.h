// The application object and the entry of every CEF process.
#ifndef CEF_INCLUDE_CEF_APP_H_
#define CEF_INCLUDE_CEF_APP_H_

#include "include/cef_base.h"
#include "include/cef_command_line.h"
#include "include/cef_render_process_handler.h"
#include "include/cef_scheme.h"

// The program's arguments, as main received them.
struct CefMainArgs {
  CefMainArgs() : argc(0), argv(nullptr) {}
  CefMainArgs(int argc_arg, char** argv_arg) : argc(argc_arg), argv(argv_arg) {}
  int argc;
  char** argv;
};

// Handlers only a browser process asks for; nothing here implements them.
class CefResourceBundleHandler : public virtual CefBase {};
class CefBrowserProcessHandler : public virtual CefBase {};

class CefApp : public virtual CefBase {
 public:
  // Before CEF reads |command_line|; |process_type| is empty in the browser
  // process. Do not keep |command_line|.
  virtual void OnBeforeCommandLineProcessing(const CefString& /*process_type*/,
                                             CefRefPtr<CefCommandLine> /*command_line*/) {}

  // Once per process, before any content loads.
  virtual void OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> /*registrar*/) {}

  virtual CefRefPtr<CefResourceBundleHandler> GetResourceBundleHandler() { return nullptr; }
  virtual CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() { return nullptr; }
  // Asked in renderer processes only.
  virtual CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() { return nullptr; }
};

// Runs a CEF sub-process. Without a --type switch this is the browser process:
// returns -1 at once and the caller goes on to start the browser. With
// --type=renderer runs a renderer connected to the browser process through
// the channel given as --ipc-fd=N and returns its exit code once the channel
// closes (0), or 1 when the channel is missing or broken. Any other type
// (gpu-process, utility, ...) has nothing to do here and returns 0 without
// asking |application| for anything. |windows_sandbox_info| is unused.
int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application,
                      void* windows_sandbox_info);

#endif  // CEF_INCLUDE_CEF_APP_H_
