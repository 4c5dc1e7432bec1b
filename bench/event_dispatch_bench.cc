// Growth of dispatching one event past many local monitors, as views
// replaced in the middle of a gesture leave theirs installed: the dispatch
// walks the monitors once, so its time grows with their number, no faster.
#include <benchmark/benchmark.h>

#include <vector>

#include "AppKit/NSEvent.h"

namespace orv_bench {
namespace {

void BM_DispatchMonitorsOrv(benchmark::State& state) {
  std::vector<NSObject*> monitors;
  for (int64_t i = 0; i < state.range(0); ++i) {
    monitors.push_back(NSEvent::addLocalMonitorForEventsMatchingMask(
        NSEventMaskScrollWheel, [](NSEvent* event) { return event; }));
  }
  NSEvent::Fields fields;
  fields.type = NSEventTypeScrollWheel;
  NSEvent* event = new NSEvent(fields);
  for (auto _ : state) benchmark::DoNotOptimize(NSEvent::dispatch(event, nullptr));
  event->release();
  for (NSObject* monitor : monitors) NSEvent::removeMonitor(monitor);
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_DispatchMonitorsOrv)
    ->Name("GrowDispatchMonitors/orv")
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(64000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orv_bench
