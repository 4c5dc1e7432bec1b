// What one page call past the conversion's byte bound costs, from page
// script through onEvent and the argument conversion: its time per call and
// the rise of the resident size it causes ("peak_bytes"), which stay flat
// past the bound; a rise above kPeakBound fails the benchmark.
// - a call of 100 to 1600 elements that share one string of 1 Mi
//   characters, refused at 64 MiB (from the 32nd element on);
// - 2 to 12 calls nested through a getter on the last element of each
//   call's array, every one of 31 such elements (62 MiB), which share the
//   outermost call's bound: the second is refused at its first element,
//   and so the first.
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

// Runs ORV_native.emit(boundHolder) once per iteration, after |setup| has
// made boundHolder in the page.
void MeasureBoundCall(benchmark::State& state, const std::string& setup) {
  RendererHarness& harness = RendererHarness::Get();
  harness.Eval("var s = 'x'.repeat(1 << 20); " + setup);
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

void BM_ByteBoundCallOrv(benchmark::State& state) {
  MeasureBoundCall(state, "var a = []; for (var i = 0; i < " + std::to_string(state.range(0)) +
                              "; i++) a.push(s); var boundHolder = {event: 'y', payload: a};");
}

void BM_NestedByteBoundCallOrv(benchmark::State& state) {
  MeasureBoundCall(state, "var levels = " + std::to_string(state.range(0)) +
                              "; function nest(level) {"
                              "   var a = []; for (var i = 0; i < 31; i++) a.push(s);"
                              "   Object.defineProperty(a, 31, {enumerable: true, get: function() {"
                              "     if (level + 1 < levels)"
                              "       ORV_native.emit({event: 'y', payload: nest(level + 1)});"
                              "     return level; }});"
                              "   return a;"
                              " }"
                              " var boundHolder = {event: 'y', payload: nest(0)};");
}

BENCHMARK(BM_ByteBoundCallOrv)
    ->Name("GrowByteBoundCall/orv")
    ->RangeMultiplier(4)
    ->Range(100, 1600)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_NestedByteBoundCallOrv)
    ->Name("GrowNestedByteBoundCall/orv")
    ->Arg(2)
    ->Arg(4)
    ->Arg(12)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv_bench
