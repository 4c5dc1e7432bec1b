// What one page call past the conversion's byte bound costs: a call of 100
// to 1600 elements that share one string of 1 Mi characters, from page
// script through onEvent and the argument conversion, refused at 64 MiB
// (from the 32nd element on). Its time per call and the rise of the
// resident size it causes ("peak_bytes"), which stay flat past the bound; a
// rise above kPeakBound fails the benchmark.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/peak_memory.h"
#include "bench/renderer_harness.h"

namespace orv_bench {
namespace {

// The bound the call keeps to: the 64 MiB it may copy, the copy each element
// read makes before it is counted, and the process message's own buffers.
const int64_t kPeakBound = 128ll << 20;

void BM_ByteBoundCallOrv(benchmark::State& state) {
  RendererHarness& harness = RendererHarness::Get();
  harness.Eval("var s = 'x'.repeat(1 << 20), a = []; for (var i = 0; i < " +
               std::to_string(state.range(0)) +
               "; i++) a.push(s);"
               " var boundHolder = {event: 'y', payload: a};");
  CefRefPtr<CefV8Value> emit = harness.Eval("(function() { ORV_native.emit(boundHolder); })");
  const CefV8ValueList none;
  PeakMemory peak;
  for (auto _ : state) {
    CefRefPtr<CefV8Value> result = emit->ExecuteFunction(nullptr, none);
    if (!result) state.SkipWithError("emit threw");
    harness.DropQueuedLogLines();
  }
  peak.Report(state, kPeakBound);
}

BENCHMARK(BM_ByteBoundCallOrv)
    ->Name("GrowByteBoundCall/orv")
    ->RangeMultiplier(4)
    ->Range(100, 1600)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv_bench
