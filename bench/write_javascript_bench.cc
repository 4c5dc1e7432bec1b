// LogProxyAppender::writeJavascript of queued log lines into the page.
// Anchor: running the same scripts in the same frame directly (from the
// same std::string texts, so both sides hand CEF the same conversions).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/renderer_harness.h"
#include "shared/log_proxy_appender.h"
#include "shared/string_util.h"

namespace orv_bench {
namespace {

// The |i|th queued line: a formatted log line, different every time, as the
// appender's layout makes them.
std::string QueuedLine(int i) {
  return "2026-12-17 20:00:00,123 [0x7f00] INFO  com.orv.sb.TriggerHandler - "
         "About to execute ORV_native.sendEvent('bounce','line " +
         std::to_string(i) + "');\n";
}

void BM_WriteJavascriptOrv(benchmark::State& state) {
  RendererHarness& harness = RendererHarness::Get();
  const int lines = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < lines; ++i) log4cxx::LogProxyAppender::append("info", QueuedLine(i));
    state.ResumeTiming();
    log4cxx::LogProxyAppender::writeJavascript(harness.context());
  }
  state.SetItemsProcessed(state.iterations() * lines);
  state.SetComplexityN(lines);
}

void BM_WriteJavascriptAnchor(benchmark::State& state) {
  CefRefPtr<CefFrame> frame = RendererHarness::Get().main_frame();
  const int lines = static_cast<int>(state.range(0));
  std::vector<std::string> scripts;
  for (int i = 0; i < lines; ++i) {
    std::string line = QueuedLine(i);
    line.pop_back();  // the appender drops the line end
    scripts.push_back("ORV.eventBridge.receiver.emit('LogMessage', \"info\", \"" +
                      EscapeString(line) + "\");");
  }
  const CefString url;
  for (auto _ : state) {
    for (const std::string& script : scripts) frame->ExecuteJavaScript(script, url, 0);
  }
  state.SetItemsProcessed(state.iterations() * lines);
}

BENCHMARK(BM_WriteJavascriptOrv)
    ->Name("WriteJavascript/orv")
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteJavascriptAnchor)
    ->Name("WriteJavascript/anchor")
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
// Up to the queue's bound (kMaxPendingLogs): beyond it only the newest lines
// are kept, so more lines queued still write that many.
BENCHMARK(BM_WriteJavascriptOrv)
    ->Name("GrowWriteJavascript/orv")
    ->RangeMultiplier(10)
    ->Range(10, log4cxx::LogProxyAppender::kMaxPendingLogs)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv_bench
