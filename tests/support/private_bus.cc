/*
 * Starts a dbus-daemon on a socket in a scratch folder and points this process's environment at
 * it. The constructor writes the configuration, spawns the daemon and waits for the address it
 * prints; only then does it replace the environment variable. When a step fails it leaves pid_ at
 * 0 and a reason in error_, and the destructor then has nothing to undo.
 */
#include "tests/support/private_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

extern char** environ;

namespace orv_test {
namespace {

const char kDaemon[] = "/usr/bin/dbus-daemon";

// Reads the address the daemon prints once it listens; "" after `seconds`.
std::string ReadAddress(int fd, int seconds) {
  std::string text;
  pollfd wait_for = {fd, POLLIN, 0};
  // The time limit applies to each wait for more output. An address without its newline counts as
  // none, since it may be cut short.
  while (text.find('\n') == std::string::npos && poll(&wait_for, 1, seconds * 1000) > 0) {
    char buffer[256];
    const ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  const size_t end = text.find('\n');
  return end == std::string::npos ? "" : text.substr(0, end);
}

}  // namespace

PrivateBus::PrivateBus() {
  const std::string config = dir_.path() + "/session.conf";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the daemon reads it.
  std::ofstream(config)
      << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
      << " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
      << "<busconfig>\n  <type>session</type>\n"
      << "  <listen>unix:path=" << dir_.path() << "/bus</listen>\n"
      << "  <auth>EXTERNAL</auth>\n"
      << "  <policy context=\"default\">\n"
      << "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
      << "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n"
      << "  </policy>\n</busconfig>\n";

  int address_pipe[2];
  if (pipe2(address_pipe, O_CLOEXEC) != 0) {
    error_ = "no pipe";
    return;
  }
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // The daemon gets the write end as descriptor 3, matching --print-address=3 below. --nofork
  // keeps pid_ the daemon's own, so that kill and waitpid reach it.
  posix_spawn_file_actions_adddup2(&files, address_pipe[1], 3);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::string config_option = "--config-file=" + config;
  char* argv[] = {const_cast<char*>(kDaemon),
                  &config_option[0],
                  const_cast<char*>("--nofork"),
                  const_cast<char*>("--nopidfile"),
                  const_cast<char*>("--print-address=3"),
                  nullptr};
  const int spawned = posix_spawn(&pid_, kDaemon, &files, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  // With the parent's copy closed, a daemon that exits early ends the read at once instead of
  // using up the time limit.
  close(address_pipe[1]);
  if (spawned != 0) {
    // A failed posix_spawn leaves the value of pid_ unspecified.
    pid_ = 0;
    error_ = "cannot start " + std::string(kDaemon);
    close(address_pipe[0]);
    return;
  }
  address_ = ReadAddress(address_pipe[0], 20);
  close(address_pipe[0]);
  if (address_.empty()) {
    error_ = "dbus-daemon printed no address";
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
    return;
  }
  const char* previous = getenv("DBUS_SESSION_BUS_ADDRESS");
  // Tells an unset variable from an empty one, so the destructor can restore either.
  had_address_ = previous != nullptr;
  // Copied before setenv, which may invalidate the pointer from getenv.
  if (previous) previous_address_ = previous;
  setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

PrivateBus::~PrivateBus() {
  if (pid_ == 0) return;
  kill(pid_, SIGTERM);
  // Reaped here, before dir_ is destroyed and removes the folder with the socket.
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  if (had_address_) {
    setenv("DBUS_SESSION_BUS_ADDRESS", previous_address_.c_str(), 1);
  } else {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
}

}  // namespace orv_test
