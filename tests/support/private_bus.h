// A message bus of the test's own: a private dbus-daemon with its own
// configuration and socket in a temporary folder, set as this process's
// session bus (DBUS_SESSION_BUS_ADDRESS) while it runs, and always stopped.
//
//   PrivateBus bus;
//   ASSERT_TRUE(bus.running()) << bus.error();
//   ... programs started now inherit the address ...
#ifndef TESTS_SUPPORT_PRIVATE_BUS_H_
#define TESTS_SUPPORT_PRIVATE_BUS_H_

#include <sys/types.h>

#include <string>

#include "tests/support/fake_application.h"

namespace orv_test {

class PrivateBus {
 public:
  PrivateBus();
  // Stops the daemon and restores the previous address.
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  bool running() const { return pid_ != 0; }
  // Why it does not run.
  const std::string& error() const { return error_; }
  const std::string& address() const { return address_; }

 private:
  ScratchFolder dir_;
  pid_t pid_ = 0;
  std::string address_;
  std::string error_;
  bool had_address_ = false;
  std::string previous_address_;
};

}  // namespace orv_test

#endif  // TESTS_SUPPORT_PRIVATE_BUS_H_
