// Waiting for something another thread or process brings about.
#ifndef TESTS_SUPPORT_EVENTUALLY_H_
#define TESTS_SUPPORT_EVENTUALLY_H_

#include <chrono>
#include <thread>

namespace orv_test {

// Checks |done| until it holds, calling |wait| between the checks, for at
// most |limit| (a guard against a hang, not a speed goal). Whether it held.
template <class Condition, class Wait>
bool Eventually(Condition done, Wait wait,
                std::chrono::steady_clock::duration limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    wait();
  }
  return true;
}

// The same, sleeping a short while between the checks.
template <class Condition>
bool Eventually(Condition done) {
  return Eventually(done, [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
}

}  // namespace orv_test

#endif  // TESTS_SUPPORT_EVENTUALLY_H_
