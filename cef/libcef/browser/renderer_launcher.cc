/*
 * Starts a renderer with fork and exec, hands it one end of a socket pair, and later ends it and
 * collects its exit status. Launch learns through a close-on-exec pipe whether exec failed, and
 * then returns null. CloseAndWait closes the channel and falls back on Kill when the wait does not
 * succeed; the result is kept in reaped_ and exit_, so later calls return the stored exit.
 */
#include "libcef/browser/renderer_launcher.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "libcef/common/ipc_switches.h"

namespace cef_internal {
namespace {

// Death by SIGKILL (9) gives signal 9 and code 137; a plain exit with status 3 gives signal 0 and
// code 3.
RendererExit FromStatus(int status) {
  RendererExit exit;
  if (WIFSIGNALED(status)) {
    exit.signal = WTERMSIG(status);
    exit.code = 128 + exit.signal;
  } else {
    exit.code = WEXITSTATUS(status);
  }
  return exit;
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecChild(const std::vector<char*>& argv, int error_pipe, pid_t parent) {
  // Die with the browser process, even if it is killed.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have died before prctl took effect, and then no signal would come; a changed
  // parent pid reveals that.
  if (getppid() != parent) _exit(127);
  // The browser process's standard output is its own; the renderer reads
  // nothing from standard input and writes what it prints to standard error.
  const int null_fd = open("/dev/null", O_RDONLY);
  if (null_fd >= 0) dup2(null_fd, STDIN_FILENO);
  dup2(STDERR_FILENO, STDOUT_FILENO);
  execv(argv[0], argv.data());
  const int error = errno;
  ssize_t ignored = write(error_pipe, &error, sizeof(error));
  (void)ignored;
  _exit(127);
}

}  // namespace

std::unique_ptr<RendererProcess> RendererProcess::Launch(
    const std::string& helper_path, const std::vector<std::string>& extra_switches,
    std::string* error) {
  int child_fd = -1;
  std::unique_ptr<IpcChannel> channel = IpcChannel::CreatePair(&child_fd);
  int error_pipe[2];
  if (!channel || pipe2(error_pipe, O_CLOEXEC) != 0) {
    *error = std::string("cannot create the renderer's channel: ") + std::strerror(errno);
    if (child_fd >= 0) close(child_fd);
    return nullptr;
  }

  std::vector<std::string> args = {
      helper_path, std::string("--") + kProcessTypeSwitch + "=" + kRendererProcessType,
      std::string("--") + kIpcFdSwitch + "=" + std::to_string(child_fd)};
  args.insert(args.end(), extra_switches.begin(), extra_switches.end());
  // The pointers lead into |args|, which must stay unchanged until exec. They are built before the
  // fork because allocating memory in the child is not async-signal-safe.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(&arg[0]);
  argv.push_back(nullptr);

  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) ExecChild(argv, error_pipe[1], parent);
  // The child has its own copies. Keeping child_fd open here would hide the renderer's end from
  // the channel, and keeping the pipe's write end would make the read below wait forever after a
  // successful exec.
  close(child_fd);
  close(error_pipe[1]);
  if (pid < 0) {
    *error = std::string("cannot start the renderer: ") + std::strerror(errno);
    close(error_pipe[0]);
    return nullptr;
  }
  // The pipe closes on a successful exec; otherwise it carries errno.
  int exec_error = 0;
  ssize_t n;
  do {
    n = read(error_pipe[0], &exec_error, sizeof(exec_error));
  } while (n < 0 && errno == EINTR);
  close(error_pipe[0]);
  // Owning the child before looking at n lets Kill reap it when exec failed.
  std::unique_ptr<RendererProcess> process(new RendererProcess(pid, std::move(channel)));
  if (n > 0) {
    process->Kill();
    *error = "cannot run " + helper_path + ": " + std::strerror(exec_error);
    return nullptr;
  }
  return process;
}

RendererProcess::RendererProcess(pid_t pid, std::unique_ptr<IpcChannel> channel)
    : pid_(pid), channel_(std::move(channel)) {}

RendererProcess::~RendererProcess() {
  if (!reaped_) Kill();
}

RendererExit RendererProcess::CloseAndWait(int timeout_ms) {
  channel_.reset();
  RendererExit exit;
  if (WaitFor(timeout_ms, &exit)) return exit;
  return Kill();
}

RendererExit RendererProcess::Kill() {
  // Once reaped, the pid may belong to another process, so it must not be signalled again.
  if (reaped_) return exit_;
  kill(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  reaped_ = true;
  exit_ = FromStatus(status);
  return exit_;
}

bool RendererProcess::WaitFor(int timeout_ms, RendererExit* exit) {
  if (reaped_) {
    *exit = exit_;
    return true;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      reaped_ = true;
      exit_ = FromStatus(status);
      *exit = exit_;
      return true;
    }
    if (done < 0 && errno != EINTR) return false;
    // Checked after waitpid, so a timeout of 0 still polls once.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace cef_internal
