// Servers on 127.0.0.1 that never finish an answer, for tests of transfers
// that must give up: one that accepts and never answers, one that answers a
// byte at a time, and one whose connections are never accepted (its backlog
// is full, so a connect waits for ever). Connections are held open until the
// server is destroyed.
//
//   SlowHttpServer server(SlowHttpServer::kDripping);
//   Fetch(server.Url("/update.zip"));  // ... ends only by a time limit
#ifndef TESTS_SUPPORT_SLOW_HTTP_SERVER_H_
#define TESTS_SUPPORT_SLOW_HTTP_SERVER_H_

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace orv_test {

class SlowHttpServer {
 public:
  enum Behaviour {
    kSilent,      // accepts, reads nothing, sends nothing
    kDripping,    // a 200 head announcing 1000 bytes, then one byte each interval
    kUnaccepted,  // never accepts; connects to it are not even completed
  };
  static constexpr std::chrono::seconds kDripInterval{2};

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
  void Serve();

  Behaviour behaviour_;
  int listener_ = -1;
  int filler_ = -1;         // kUnaccepted: the connection that fills the backlog
  int wake_[2] = {-1, -1};  // a pipe whose write end stops the thread
  uint16_t port_ = 0;
  std::atomic<int> accepted_{0};
  std::vector<int> connections_;  // the thread's own
  std::thread thread_;
};

}  // namespace orv_test

#endif  // TESTS_SUPPORT_SLOW_HTTP_SERVER_H_
