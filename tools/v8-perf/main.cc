// Runs every row of client::performance_test::kPerfTests inside a V8 context
// made as the renderer makes a page's (every registered extension in it, the
// page bridge included) and prints one line per row: name, repetitions,
// milliseconds.
//
//   v8-perf [--iterations N]
//
// N replaces every row's repetition count (for a quick look); without it each
// row runs its own count.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cefclient/renderer/performance_test.h"
#include "libcef/renderer/v8_runtime.h"
#include "shared/orv_configuration.h"
#include "shared/trigger_handler.h"

namespace {

// The repetition count from the command line: -1 when none was given, -2
// when the arguments are wrong.
int ParseIterations(int argc, char* argv[]) {
  if (argc == 1) return -1;
  if (argc != 3 || std::strcmp(argv[1], "--iterations") != 0) return -2;
  char* end = nullptr;
  long count = std::strtol(argv[2], &end, 10);
  if (*argv[2] == '\0' || *end != '\0' || count < 0 || count > 1000000000) return -2;
  return static_cast<int>(count);
}

}  // namespace

int main(int argc, char* argv[]) {
  const int iterations = ParseIterations(argc, argv);
  if (iterations == -2) {
    std::fprintf(stderr, "usage: %s [--iterations N]\n", argv[0]);
    return 2;
  }

  cef_internal::V8Initialize(argv[0]);
  // The configuration store (with the log appender) and the page bridge, as
  // the helper sets them up before its first context.
  ORVConfiguration::get();
  CefRefPtr<TriggerHandler> bridge = new TriggerHandler;
  bridge->setup();

  CefRefPtr<CefV8Context> context = cef_internal::V8CreateContext(nullptr, nullptr);
  if (!context || !context->Enter()) {
    std::fprintf(stderr, "v8-perf: no V8 context\n");
    return 1;
  }
  using client::performance_test::kPerfTests;
  for (int i = 0; i < client::performance_test::kPerfTestsCount; ++i) {
    const int count = iterations >= 0 ? iterations : kPerfTests[i].iterations;
    const long long ms = kPerfTests[i].func(count);
    std::printf("%-30s %10d %8lld ms\n", kPerfTests[i].name, count, ms);
    std::fflush(stdout);
  }
  context->Exit();
  cef_internal::V8ReleaseContext(context);
  return 0;
}
