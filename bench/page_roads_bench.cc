// What one page call costs on every road a page value takes into native
// code, with a value past the call's byte bound: the string as long as V8
// makes one ((1 << 29) - 24 characters, 512 MiB in the page); and within the
// bound, a text of ten million values, texts of 24 MiB and a bounce whose
// escaped script passes the bound or just fits; and a string a getter
// throws; one call, and 100 in a row. Each reports the rise of the resident size over the stretch
// ("peak_bytes") and the process's high-water mark ("hwm_bytes", the page's
// own string included); a mark above 1 GiB fails the benchmark.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/peak_memory.h"
#include "bench/renderer_harness.h"
#include "libcef/renderer/v8_state.h"

namespace orv_bench {
namespace {

const int64_t kRendererPeakBound = 1ll << 30;

// What every road uses: a member of 1 MiB, a counter that names the members
// of each update apart, and the page's JSON.parse.
const char kCommon[] =
    "var mebibyte = 'm'.repeat(1 << 20);"
    " if (typeof update == 'undefined') var update = 0;"
    " var parse = JSON.parse;";
// V8's longest string, flat (a search flattens it) as a page can make it.
const char kBig[] = "var big = 'a'.repeat((1 << 29) - 24); big.indexOf('b');";
// The ten-million-value text, 31 MiB, within the byte bound.
const char kMany[] = "var many = '[' + '{},'.repeat(9999999) + '{}]'; many.indexOf('x');";
// Single quotes, each four bytes ("\x27") in the page event script that
// bounce builds: as many as the byte bound admits at two bytes each, and as
// many as still fit with their script (six bytes each).
const char kQuotes[] = "var quotes = \"'\".repeat((1 << 25) - 64); quotes.indexOf('b');";
const char kQuotesFitting[] = "var quotes = \"'\".repeat(11184810); quotes.indexOf('b');";
// A string of nearly V8's longest length that an element's getter throws
// while the call's array is converted (the longest itself makes no message).
const char kThrower[] =
    "var big = 'a'.repeat((1 << 29) - 64); big.indexOf('b'); var thrower = [1];"
    " Object.defineProperty(thrower, 0, {get: function() { throw big; }});";

// Runs |call| |calls| times in a row per iteration (a call that throws
// counts as made), after |setup|; the page's values are dropped after, so
// that the next benchmark starts from the renderer's own size.
void MeasureRoad(benchmark::State& state, const std::string& setup, const std::string& call,
                 int calls) {
  RendererHarness& harness = RendererHarness::Get();
  harness.Eval(std::string(kCommon) + setup);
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
  harness.Eval("big = many = quotes = thrower = undefined; 0");
  cef_internal::V8Isolate()->LowMemoryNotification();
}

// One text of 24 members of 1 MiB, each named anew.
const char kUpdate24MiB[] =
    "var members = [];"
    " for (var m = 0; m < 24; m++) members.push('\"u' + (update++) + '\": \"' + mebibyte + '\"');"
    " ORV_native.emit({event: 'UpdateConfig', payload: '{' + members.join() + '}'});";

// Each road, named "RoadPastBound/orv/<road>": its call, how many in a row,
// and the iterations (a call refused in microseconds, or seconds of work).
const struct {
  const char* road;
  const char* setup;
  const char* call;
  int calls;
  int iterations;
} kRoads[] = {
    {"bounce", kBig, "ORV_native.bounce(big);", 1, 3},
    {"SecurityDetails", kBig, "ORV_native.emit({event: 'SecurityDetails', payload: big});", 1, 3},
    {"UpdateConfig", kBig, "ORV_native.emit({event: 'UpdateConfig', payload: big});", 1, 3},
    {"eventName", kBig, "ORV_native.emit({event: big});", 1, 3},
    {"quit", kBig, "ORV_native.quit(big);", 1, 3},
    {"addReadinessTests", kBig,
     "JSON.parse = function() { return big; }; ORV_native.addReadinessTests('[]');", 1, 3},
    {"UpdateConfig10MValues", kMany, "ORV_native.emit({event: 'UpdateConfig', payload: many});", 1,
     3},
    {"UpdateConfig24MiB", "", kUpdate24MiB, 1, 3},
    {"bounceEscaped", kQuotes, "ORV_native.bounce(quotes);", 1, 3},
    {"bounceEscapedFitting", kQuotesFitting, "ORV_native.bounce(quotes);", 1, 1},
    {"getterThrows", kThrower, "ORV_native.emit({event: 'x', payload: thrower});", 1, 3},
    {"bounce100InARow", kBig, "ORV_native.bounce(big);", 100, 1},
    {"UpdateConfig24MiB100InARow", "", kUpdate24MiB, 100, 1},
};

const bool kRegistered = [] {
  for (const auto& road : kRoads) {
    benchmark::RegisterBenchmark((std::string("RoadPastBound/orv/") + road.road).c_str(),
                                 [](benchmark::State& state, const char* setup, const char* call,
                                    int calls) { MeasureRoad(state, setup, call, calls); },
                                 road.setup, road.call, road.calls)
        ->Iterations(road.iterations)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace orv_bench
