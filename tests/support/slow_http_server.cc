#include "tests/support/slow_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orv_test {

namespace {

const char kDripHead[] = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n";

}  // namespace

SlowHttpServer::SlowHttpServer(Behaviour behaviour) : behaviour_(behaviour) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // A backlog of 0 holds one connection that is not accepted; once the
  // filler takes it, further connection requests are dropped unanswered.
  const int backlog = behaviour == kUnaccepted ? 0 : 16;
  if (listener_ < 0 || pipe2(wake_, O_CLOEXEC) != 0 ||
      bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener_, backlog) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  if (behaviour == kUnaccepted) {
    filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (filler_ < 0 || connect(filler_, reinterpret_cast<sockaddr*>(&address), length) != 0) {
      return;
    }
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread(&SlowHttpServer::Serve, this);
}

SlowHttpServer::~SlowHttpServer() {
  if (wake_[1] >= 0) {
    const char stop = 0;
    (void)!write(wake_[1], &stop, 1);
  }
  if (thread_.joinable()) thread_.join();
  for (int fd : connections_) close(fd);
  for (int fd : {listener_, filler_, wake_[0], wake_[1]}) {
    if (fd >= 0) close(fd);
  }
}

std::string SlowHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void SlowHttpServer::Serve() {
  const int interval = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(kDripInterval).count());
  while (true) {
    pollfd waits[2] = {{wake_[0], POLLIN, 0},
                       {listener_, static_cast<short>(behaviour_ == kUnaccepted ? 0 : POLLIN), 0}};
    const int ready = poll(waits, 2, behaviour_ == kDripping ? interval : -1);
    if (ready < 0 || (waits[0].revents & POLLIN)) return;
    if (waits[1].revents & POLLIN) {
      const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      connections_.push_back(connection);
      ++accepted_;
      if (behaviour_ == kDripping) send(connection, kDripHead, sizeof kDripHead - 1, MSG_NOSIGNAL);
      continue;
    }
    if (ready == 0) {
      for (int connection : connections_) send(connection, "x", 1, MSG_NOSIGNAL);
    }
  }
}

}  // namespace orv_test
