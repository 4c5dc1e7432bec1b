// Micro-benchmarks of CEF's V8 interface: a table of tests, each repeating
// one V8 operation and timing the repetitions with CEF's clock. Nothing in
// the helper runs them; a caller on the renderer side can, to measure what
// V8 calls cost.
#ifndef CEFCLIENT_RENDERER_PERFORMANCE_TEST_H_
#define CEFCLIENT_RENDERER_PERFORMANCE_TEST_H_

#include "include/base/cef_basictypes.h"

namespace client {
namespace performance_test {

// The repetitions of every row of the table.
const int kDefaultIterations = 100000;

// Runs the test's operation |iterations| times (none when 0 or less) and
// returns the elapsed wall-clock time in milliseconds. The caller must be on
// the renderer main thread with a V8 context entered: every test creates V8
// values, and some use the current context itself.
typedef int64 (*PerfTestFunc)(int iterations);

struct PerfTestRow {
  const char* name;
  PerfTestFunc func;
  int iterations;
};

// The 21 tests, from "V8NullCreate" to "V8ContextEval", each with
// kDefaultIterations. Filled by the unit's static initialisation, before
// main; read-only afterwards.
extern const PerfTestRow kPerfTests[];
extern const int kPerfTestsCount;

}  // namespace performance_test
}  // namespace client

#endif  // CEFCLIENT_RENDERER_PERFORMANCE_TEST_H_
