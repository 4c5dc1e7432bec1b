// Servers on 127.0.0.1 whose answers do not end soon, for tests of transfers
// that must give up or must not: one that accepts and never answers, one that
// answers two bytes a second, one whose connections are never accepted (its
// backlog is full, so a connect waits for ever), one whose body has no end,
// and one that is slow but keeps moving. Connections are held open until the
// server is destroyed or the client has gone.
//
//   SlowHttpServer server(SlowHttpServer::kDripping);
//   Fetch(server.Url("/update.zip"));  // ... ends only by a time limit
#ifndef TESTS_SUPPORT_SLOW_HTTP_SERVER_H_
#define TESTS_SUPPORT_SLOW_HTTP_SERVER_H_

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace orv_test {

class SlowHttpServer {
 public:
  enum Behaviour {
    kSilent,      // accepts, reads nothing, sends nothing
    kDripping,    // a 200 head announcing 1000 bytes, then two bytes a second
    kUnaccepted,  // never accepts; connects to it are not even completed
    kEndless,     // a 200 head without a Content-Length, then bytes for ever
                  // as fast as the client takes them
    kSteady,      // a 200 head announcing kSteadySize bytes, then 1 KiB each
                  // tenth of a second: 10 KiB a second, done after three seconds
  };
  static constexpr uint64_t kSteadySize = 30 << 10;

  // Listens at once; port() is 0 when it cannot.
  explicit SlowHttpServer(Behaviour behaviour);
  // Closes every connection and joins the thread.
  ~SlowHttpServer();
  SlowHttpServer(const SlowHttpServer&) = delete;
  SlowHttpServer& operator=(const SlowHttpServer&) = delete;

  uint16_t port() const { return port_; }
  // "http://127.0.0.1:PORT" followed by |path|.
  std::string Url(const std::string& path) const;
  // Connections accepted so far.
  int accepted() const { return accepted_.load(); }

 private:
  struct Connection {
    int fd;         // -1 once the client has gone
    uint64_t sent;  // body bytes
  };

  void Serve();
  // Sends the connection its next piece of the body.
  void Feed(Connection* connection);

  Behaviour behaviour_;
  int listener_ = -1;
  int filler_ = -1;         // kUnaccepted: the connection that fills the backlog
  int wake_[2] = {-1, -1};  // a pipe whose write end stops the thread
  uint16_t port_ = 0;
  std::atomic<int> accepted_{0};
  std::vector<Connection> connections_;  // the thread's own
  std::thread thread_;
};

}  // namespace orv_test

#endif  // TESTS_SUPPORT_SLOW_HTTP_SERVER_H_
