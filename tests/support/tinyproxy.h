// Debian's tinyproxy as a test's own HTTP proxy on 127.0.0.1: started with a
// configuration of its own in a scratch folder, stopped (and the folder
// removed) when destroyed.
#ifndef TESTS_SUPPORT_TINYPROXY_H_
#define TESTS_SUPPORT_TINYPROXY_H_

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "tests/support/scratch_folder.h"

namespace orv_test {

class Tinyproxy {
 public:
  // Returns once the proxy accepts connections; port() is 0 when it could
  // not be started.
  Tinyproxy();
  ~Tinyproxy();

  Tinyproxy(const Tinyproxy&) = delete;
  Tinyproxy& operator=(const Tinyproxy&) = delete;

  uint16_t port() const { return port_; }
  // "http://127.0.0.1:PORT", in libcurl's proxy syntax.
  std::string Url() const;
  // What the proxy has logged so far (one line per connection and request).
  std::string Log() const;

 private:
  bool Start(uint16_t port);
  void Stop();

  ScratchFolder scratch_;
  std::string folder_;
  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

}  // namespace orv_test

#endif  // TESTS_SUPPORT_TINYPROXY_H_
