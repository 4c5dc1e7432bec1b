/*
 * Decides from the process type switch what this process is to do. Without the switch it returns
 * -1 and the caller goes on as the browser process; a type other than the renderer's returns 0.
 * For a renderer, the application may first change the command line, from which the channel's
 * descriptor is then read, while logging is set up from the original arguments.
 */
#include "include/cef_app.h"

#include <fcntl.h>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "include/base/cef_logging.h"
#include "libcef/common/ipc_switches.h"
#include "libcef/common/logging_internal.h"
#include "libcef/renderer/render_process.h"

namespace {

// The descriptor named by --ipc-fd, or -1 when it is missing, not a number
// or not open.
int ChannelDescriptor(const std::string& text) {
  if (text.empty()) return -1;
  // strtol reports overflow through errno and does not reset it on success, so an older error
  // would look like a bad number.
  errno = 0;
  char* end = nullptr;
  const long fd = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || fd < 0 || fd > INT_MAX) return -1;
  // F_GETFD changes nothing and fails on a descriptor that is not open.
  if (fcntl(static_cast<int>(fd), F_GETFD) == -1) return -1;
  return static_cast<int>(fd);
}

}  // namespace

int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application,
                      void* /*windows_sandbox_info*/) {
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromArgv(args.argc, args.argv);
  const std::string process_type =
      command_line->GetSwitchValue(cef_internal::kProcessTypeSwitch).ToString();
  if (process_type.empty()) return -1;  // the browser process
  if (process_type != cef_internal::kRendererProcessType) return 0;

  if (application) application->OnBeforeCommandLineProcessing(process_type, command_line);
  cef_internal::InitLoggingFromCommandLine(args.argc, args.argv);
  const int fd =
      ChannelDescriptor(command_line->GetSwitchValue(cef_internal::kIpcFdSwitch).ToString());
  if (fd < 0) {
    LOG(ERROR) << "renderer started without a channel: give --ipc-fd=N";
    return 1;
  }
  // The channel must not leak into anything the renderer might start.
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  cef_internal::RenderProcess process(std::make_unique<cef_internal::IpcChannel>(fd), application);
  return process.Run(args.argc > 0 ? args.argv[0] : "");
}
