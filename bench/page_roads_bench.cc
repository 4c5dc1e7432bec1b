// What one page call costs on every road a page value takes into native
// code, with a value past the call's byte bound: the string as long as V8
// makes one ((1 << 29) - 24 characters, 512 MiB in the page), a text of ten
// million values within the bound, and 100 calls in a row. Each reports the
// rise of the resident size over the stretch ("peak_bytes") and the
// process's high-water mark ("hwm_bytes", the page's own string included);
// a mark above 1 GiB fails the benchmark.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/peak_memory.h"
#include "bench/renderer_harness.h"

namespace orv_bench {
namespace {

const int64_t kRendererPeakBound = 1ll << 30;

// Made once for the process: V8's longest string, the ten-million-value
// text, a member of 1 MiB, and a counter that names the members of each
// update apart.
const char kValues[] =
    "if (typeof big == 'undefined') {"
    "  var big = 'a'.repeat((1 << 29) - 24);"
    "  var many = '[' + '{},'.repeat(9999999) + '{}]';"
    "  var mebibyte = 'm'.repeat(1 << 20);"
    "  var update = 0;"
    "  var parse = JSON.parse;"
    "}";

// Runs |call| |calls| times in a row per iteration (a call that throws
// counts as made).
void MeasureRoad(benchmark::State& state, const std::string& call, int calls) {
  RendererHarness& harness = RendererHarness::Get();
  harness.Eval(kValues);
  CefRefPtr<CefV8Value> run =
      harness.Eval("(function() { for (var i = 0; i < " + std::to_string(calls) +
                   "; i++) { try { " + call + " } catch (e) {} } JSON.parse = parse; })");
  const CefV8ValueList none;
  PeakMemory peak;
  for (auto _ : state) {
    if (!run->ExecuteFunction(nullptr, none)) state.SkipWithError("the calls threw");
    harness.DropQueuedLogLines();
  }
  peak.ReportMark(state, kRendererPeakBound);
}

// One text of 24 members of 1 MiB, each named anew.
const char kUpdate24MiB[] =
    "var members = [];"
    " for (var m = 0; m < 24; m++) members.push('\"u' + (update++) + '\": \"' + mebibyte + '\"');"
    " ORV_native.emit({event: 'UpdateConfig', payload: '{' + members.join() + '}'});";

void BM_RoadPastBound(benchmark::State& state, const char* call, int calls) {
  MeasureRoad(state, call, calls);
}

BENCHMARK_CAPTURE(BM_RoadPastBound, bounce, "ORV_native.bounce(big);", 1)
    ->Name("RoadPastBound/orv/bounce")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoadPastBound, security,
                  "ORV_native.emit({event: 'SecurityDetails', payload: big});", 1)
    ->Name("RoadPastBound/orv/SecurityDetails")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoadPastBound, update,
                  "ORV_native.emit({event: 'UpdateConfig', payload: big});", 1)
    ->Name("RoadPastBound/orv/UpdateConfig")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoadPastBound, name, "ORV_native.emit({event: big});", 1)
    ->Name("RoadPastBound/orv/eventName")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoadPastBound, quit, "ORV_native.quit(big);", 1)
    ->Name("RoadPastBound/orv/quit")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoadPastBound, tests,
                  "JSON.parse = function() { return big; }; ORV_native.addReadinessTests('[]');", 1)
    ->Name("RoadPastBound/orv/addReadinessTests")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoadPastBound, many,
                  "ORV_native.emit({event: 'UpdateConfig', payload: many});", 1)
    ->Name("RoadPastBound/orv/UpdateConfig10MValues")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoadPastBound, update24, kUpdate24MiB, 1)
    ->Name("RoadPastBound/orv/UpdateConfig24MiB")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoadPastBound, bounces, "ORV_native.bounce(big);", 100)
    ->Name("RoadPastBound/orv/bounce100InARow")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoadPastBound, updates, kUpdate24MiB, 100)
    ->Name("RoadPastBound/orv/UpdateConfig24MiB100InARow")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv_bench
