// Native to page: TriggerHandler::trigger (escaping, the script built and
// run in the main frame, its log lines). Anchor: running the same script
// text in the same frame.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/renderer_harness.h"
#include "shared/string_util.h"
#include "shared/trigger_handler.h"

namespace orv_bench {
namespace {

const char kEvent[] = "bounce";
const char kPayload[] = "It's \"done\"\n";

void BM_TriggerOrv(benchmark::State& state) {
  RendererHarness::Get();
  CefRefPtr<TriggerHandler> handler = new TriggerHandler;
  for (auto _ : state) {
    if (!handler->trigger(kEvent, kPayload)) state.SkipWithError("no browser");
  }
}

void BM_TriggerAnchor(benchmark::State& state) {
  CefRefPtr<CefFrame> frame = RendererHarness::Get().main_frame();
  // The text trigger builds: a call of the page's sendEvent with both
  // texts escaped.
  const std::string script =
      "ORV_native.sendEvent('" + EscapeString(kEvent) + "','" + EscapeString(kPayload) + "');";
  const CefString url = frame->GetURL();
  for (auto _ : state) frame->ExecuteJavaScript(script, url, 0);
}

BENCHMARK(BM_TriggerOrv)->Name("Trigger/orv");
BENCHMARK(BM_TriggerAnchor)->Name("Trigger/anchor");

}  // namespace
}  // namespace orv_bench
