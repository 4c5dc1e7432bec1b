/*
 * Runs an HTTP server on a loopback port with a single thread that answers slowly, without end or
 * not at all. The constructor sets up the listener, then starts Serve, which polls the wake pipe,
 * the listener and, for an endless body, the clients' sockets. A new connection gets its head at
 * once, and Feed then sends the body piece by piece. The connection list belongs to the thread
 * until the destructor has written to the pipe and joined it.
 */
#include "tests/support/slow_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace orv_test {

namespace {

// How each behaviour answers: unless silent, a 200 head, then |piece| body
// bytes each |intervalMs| (0: whenever the client can take more), |size| in
// all (0: no end, and no Content-Length).
struct Pace {
  bool answers;
  size_t piece;
  int intervalMs;
  uint64_t size;
};

constexpr size_t kLargestPiece = 64 << 10;

Pace PaceOf(SlowHttpServer::Behaviour behaviour) {
  switch (behaviour) {
    case SlowHttpServer::kDripping:
      return {true, 2, 1000, 1000};
    case SlowHttpServer::kEndless:
      return {true, kLargestPiece, 0, 0};
    case SlowHttpServer::kSteady:
      return {true, 1 << 10, 100, SlowHttpServer::kSteadySize};
    default:
      // The interval of -1 makes poll wait without a limit, as there is no body to time.
      return {false, 0, -1, 0};
  }
}

std::string Head(const Pace& pace) {
  return std::string("HTTP/1.1 200 OK\r\n") +
         (pace.size ? "Content-Length: " + std::to_string(pace.size) + "\r\n" : "") +
         "Connection: close\r\n\r\n";
}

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
  // The address still holds port 0 at bind, so the kernel picks a free port and getsockname reads
  // it back. Any failure leaves port_ at 0 and no thread running.
  if (listener_ < 0 || pipe2(wake_, O_CLOEXEC) != 0 ||
      bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener_, backlog) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  if (behaviour == kUnaccepted) {
    filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // This connect succeeds without an accept, since the kernel completes the handshake itself. It
    // must come before port_ is set, so that a test's own connect finds the queue full.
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
  // The thread uses these sockets and connections_, so it must have ended before they are closed.
  if (thread_.joinable()) thread_.join();
  for (const Connection& connection : connections_) {
    if (connection.fd >= 0) close(connection.fd);
  }
  for (int fd : {listener_, filler_, wake_[0], wake_[1]}) {
    if (fd >= 0) close(fd);
  }
}

std::string SlowHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void SlowHttpServer::Serve() {
  const Pace pace = PaceOf(behaviour_);
  while (true) {
    // The order matters: connection i is waited for at index i + 2. An unaccepted listener asks
    // for no events, because the filler waiting in its queue would make every poll return at once.
    std::vector<pollfd> waits = {
        {wake_[0], POLLIN, 0},
        {listener_, static_cast<short>(behaviour_ == kUnaccepted ? 0 : POLLIN), 0}};
    // An endless body goes out as fast as each client takes it.
    if (pace.answers && pace.intervalMs == 0) {
      for (const Connection& connection : connections_)
        waits.push_back({connection.fd, POLLOUT, 0});
    }
    // For a paced body the timeout is the clock: a result of 0 means that the interval has passed
    // and a piece is due.
    const int ready = poll(waits.data(), waits.size(), pace.intervalMs > 0 ? pace.intervalMs : -1);
    if (ready < 0 || (waits[0].revents & POLLIN)) return;
    if (waits[1].revents & POLLIN) {
      const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) continue;
      connections_.push_back({fd, 0});
      ++accepted_;
      if (pace.answers) {
        const std::string head = Head(pace);
        send(fd, head.data(), head.size(), MSG_NOSIGNAL);
      }
      // waits was built before this connection was added, so going on to the loop below could read
      // past its end.
      continue;
    }
    if (!pace.answers) continue;
    for (size_t i = 0; i < connections_.size(); ++i) {
      const bool due = pace.intervalMs > 0 ? ready == 0 : waits[i + 2].revents != 0;
      if (due) Feed(&connections_[i]);
    }
  }
}

void SlowHttpServer::Feed(Connection* connection) {
  static const std::vector<char> bytes(kLargestPiece, 'x');
  const Pace pace = PaceOf(behaviour_);
  // With 1000 bytes in all and 998 sent, 2 are left; at 1000 the length is 0 and nothing more is
  // sent. An endless body always has a whole piece left.
  const uint64_t left = pace.size == 0 ? pace.piece : pace.size - connection->sent;
  const size_t length = static_cast<size_t>(std::min<uint64_t>(pace.piece, left));
  if (connection->fd < 0 || length == 0) return;
  // A send may take only part of the piece, so only what it took is counted. MSG_NOSIGNAL turns a
  // vanished client into an error instead of a SIGPIPE that would end the test program.
  const ssize_t sent = send(connection->fd, bytes.data(), length, MSG_NOSIGNAL);
  if (sent > 0) {
    connection->sent += static_cast<uint64_t>(sent);
  } else if (sent < 0 && errno != EAGAIN) {
    // The client has gone: polling its socket would only wake at once.
    close(connection->fd);
    connection->fd = -1;
  }
}

}  // namespace orv_test
