// Starting a renderer sub-process from the browser process, and ending it.
#ifndef CEF_LIBCEF_BROWSER_RENDERER_LAUNCHER_H_
#define CEF_LIBCEF_BROWSER_RENDERER_LAUNCHER_H_

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "libcef/common/ipc_channel.h"

namespace cef_internal {

// How a renderer ended.
struct RendererExit {
  int code = 0;    // the exit status, or 128 + signal when killed
  int signal = 0;  // the signal that ended it; 0 when it exited
};

// A started renderer. The destructor kills and reaps it if it still runs, so
// no renderer outlives its owner; the renderer is also killed by the system
// if the browser process dies first.
class RendererProcess {
 public:
  // Runs |helper_path| with --type=renderer --ipc-fd=N and |extra_switches|.
  // Returns null, with |error| set, when the program cannot be started.
  static std::unique_ptr<RendererProcess> Launch(const std::string& helper_path,
                                                 const std::vector<std::string>& extra_switches,
                                                 std::string* error);

  ~RendererProcess();
  RendererProcess(const RendererProcess&) = delete;
  RendererProcess& operator=(const RendererProcess&) = delete;

  IpcChannel* channel() { return channel_.get(); }

  // Closes the channel, which asks the renderer to end, and waits for it up
  // to |timeout_ms|; a renderer still running then is killed.
  RendererExit CloseAndWait(int timeout_ms);

  // Kills the renderer at once and reaps it.
  RendererExit Kill();

 private:
  RendererProcess(pid_t pid, std::unique_ptr<IpcChannel> channel);
  // Waits for the exit up to |timeout_ms|; false when it still runs.
  bool WaitFor(int timeout_ms, RendererExit* exit);

  pid_t pid_;
  bool reaped_ = false;
  RendererExit exit_;
  std::unique_ptr<IpcChannel> channel_;
};

}  // namespace cef_internal

#endif  // CEF_LIBCEF_BROWSER_RENDERER_LAUNCHER_H_
