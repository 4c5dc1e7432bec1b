/*
 * Runs tinyproxy as a child process on a loopback port for as long as the object lives. The
 * constructor picks a port and calls Start, which writes the configuration, spawns the program and
 * waits until it accepts a connection or ends; a failed start is tried again with another port.
 * port_ is set only after a successful start, and pid_ is positive only while there is a child to
 * stop and reap.
 */
#include "tests/support/tinyproxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/eventually.h"

// POSIX leaves this declaration to the program; the child is given the test's own environment.
extern char** environ;

namespace orv_test {

namespace {

const int kAttempts = 5;
const auto kStartTimeout = std::chrono::seconds(10);

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

// A port that was free a moment ago: tinyproxy cannot be given port 0, so
// a taken port only costs another attempt.
uint16_t FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  uint16_t port = 0;
  // Binding to port 0 lets the kernel choose. On failure the result is 0, which the constructor
  // counts as a failed attempt.
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  if (fd >= 0) close(fd);
  return port;
}

bool Accepts(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = Loopback(port);
  const bool connected =
      fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) close(fd);
  return connected;
}

}  // namespace

Tinyproxy::Tinyproxy() {
  folder_ = scratch_.path();
  for (int attempt = 0; attempt < kAttempts && !port_; ++attempt) {
    const uint16_t port = FreePort();
    if (port && Start(port)) port_ = port;
  }
}

Tinyproxy::~Tinyproxy() { Stop(); }

std::string Tinyproxy::Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string Tinyproxy::Log() const {
  std::ifstream log(folder_ + "/tinyproxy.log");
  std::ostringstream text;
  text << log.rdbuf();
  return text.str();
}

bool Tinyproxy::Start(uint16_t port) {
  const std::string config = folder_ + "/tinyproxy.conf";
  // The temporary stream is closed at the end of the statement, so the file is complete before
  // tinyproxy reads it.
  std::ofstream(config) << "Port " << port << "\n"
                        << "Listen 127.0.0.1\n"
                        << "Allow 127.0.0.1\n"
                        << "Timeout 30\n"
                        << "MaxClients 16\n"
                        << "LogLevel Connect\n"
                        << "LogFile \"" << folder_ << "/tinyproxy.log\"\n";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the foreground (-d) it is our child, so we can stop it; its own
  // start-up chatter goes nowhere.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {ORV_TINYPROXY, "-d", "-c", config.c_str(), nullptr};
  const int spawned =
      posix_spawn(&pid_, ORV_TINYPROXY, &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    pid_ = -1;
    return false;
  }
  bool ended = false;  // e.g. the port was taken
  // The child is checked before the port: if another program holds the port, Accepts would connect
  // to that one and a dead proxy would pass as started.
  const bool up =
      Eventually([&] { return (ended = waitpid(pid_, nullptr, WNOHANG) == pid_) || Accepts(port); },
                 [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }, kStartTimeout);
  if (ended) {
    // waitpid has already reaped the child, so its number may be reused and Stop must not signal
    // it.
    pid_ = -1;
    return false;
  }
  // A child that is running but not accepting is stopped here, or the next attempt would overwrite
  // pid_ and lose it.
  if (!up) Stop();
  return up;
}

void Tinyproxy::Stop() {
  // The guard matters because kill with -1 would signal every process the user may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace orv_test
