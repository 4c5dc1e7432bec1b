// Page to browser: ORV_native.emit of an ordinary event, from page script
// through onEvent, the argument conversion, the DEBUG lines and the process
// message written to the IPC channel. Anchor: page script calling a bare
// native function that reads two string arguments, plus one write of the
// same bytes to the same channel.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "bench/renderer_harness.h"

namespace orv_bench {
namespace {

// Calls per run of the page's loop; the loop's own cost is shared by both
// sides and spread over many calls.
const int kBatch = 1000;

const char kEvent[] = "TestSubmitted";
const char kPayload[] = "{\"item\":17,\"answer\":\"B\"}";

// A page function (n) that calls |call| n times.
CefRefPtr<CefV8Value> PageLoop(const std::string& call) {
  return RendererHarness::Get().Eval("(function(n) { for (var i = 0; i < n; i++) { " + call +
                                     " } })");
}

// Runs |loop| in batches of kBatch calls for as long as |state| wants.
void RunLoop(benchmark::State& state, CefRefPtr<CefV8Value> loop) {
  const CefV8ValueList arguments = {CefV8Value::CreateInt(kBatch)};
  while (state.KeepRunningBatch(kBatch)) {
    CefRefPtr<CefV8Value> result = loop->ExecuteFunction(nullptr, arguments);
    if (!result) state.SkipWithError("page loop threw");
  }
}

void BM_EmitOrv(benchmark::State& state) {
  RendererHarness& harness = RendererHarness::Get();
  harness.Eval(std::string("var holder = {event: '") + kEvent + "', payload: '" + kPayload + "'};");
  RunLoop(state, PageLoop("ORV_native.emit(holder);"));
}

// The bare native function of the anchor: reads both strings, writes the
// frame of the "event" message that emit sends.
class AnchorHandler : public CefV8Handler {
 public:
  explicit AnchorHandler(std::string frame) : frame_(std::move(frame)) {}
  bool Execute(const CefString&, CefRefPtr<CefV8Value>, const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>&, CefString&) override {
    const std::string event = arguments[0]->GetStringValue().ToString();
    const std::string payload = arguments[1]->GetStringValue().ToString();
    benchmark::DoNotOptimize(event.data());
    benchmark::DoNotOptimize(payload.data());
    RendererHarness::Get().SendFrame(frame_);
    return true;
  }

 private:
  const std::string frame_;
  IMPLEMENT_REFCOUNTING(AnchorHandler);
};

void BM_EmitAnchor(benchmark::State& state) {
  RendererHarness& harness = RendererHarness::Get();
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("event");
  message->GetArgumentList()->SetString(0, kEvent);
  message->GetArgumentList()->SetString(1, kPayload);
  const std::string frame =
      RendererHarness::EncodeProcessMessage(harness.browser()->GetIdentifier(), message);
  CefRefPtr<CefV8Value> native =
      CefV8Value::CreateFunction("anchorNative", new AnchorHandler(frame));
  harness.context()->GetGlobal()->SetValue("anchorNative", native, V8_PROPERTY_ATTRIBUTE_NONE);
  harness.Eval(std::string("var anchorEvent = '") + kEvent + "', anchorPayload = '" + kPayload +
               "';");
  RunLoop(state, PageLoop("anchorNative(anchorEvent, anchorPayload);"));
}

// Growth: an event whose payload is an array of |range(0)| strings; every
// element is converted into the message.
void BM_EmitArrayOrv(benchmark::State& state) {
  RendererHarness& harness = RendererHarness::Get();
  harness.Eval(
      "var arrayHolder = {event: 'Answers', payload: []};"
      "for (var k = 0; k < " +
      std::to_string(state.range(0)) + "; k++) arrayHolder.payload.push('answer ' + k);");
  CefRefPtr<CefV8Value> emit = harness.Eval("(function() { ORV_native.emit(arrayHolder); })");
  const CefV8ValueList none;
  for (auto _ : state) {
    CefRefPtr<CefV8Value> result = emit->ExecuteFunction(nullptr, none);
    if (!result) state.SkipWithError("emit threw");
  }
  state.SetComplexityN(state.range(0));
}

// Growth: an event whose payload is a sparse array of length |range(0)|
// holding one number at its end; every index is visited, up to the
// conversion's bound of 10^6 elements.
void BM_EmitSparseArrayOrv(benchmark::State& state) {
  RendererHarness& harness = RendererHarness::Get();
  harness.Eval(
      "var sparseHolder = {event: 'Sparse', payload: []};"
      "sparseHolder.payload[" +
      std::to_string(state.range(0) - 1) + "] = 1;");
  CefRefPtr<CefV8Value> emit = harness.Eval("(function() { ORV_native.emit(sparseHolder); })");
  const CefV8ValueList none;
  for (auto _ : state) {
    CefRefPtr<CefV8Value> result = emit->ExecuteFunction(nullptr, none);
    if (!result) state.SkipWithError("emit threw");
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_EmitOrv)->Name("Emit/orv");
BENCHMARK(BM_EmitAnchor)->Name("Emit/anchor");
BENCHMARK(BM_EmitArrayOrv)
    ->Name("GrowEmitArray/orv")
    ->RangeMultiplier(10)
    ->Range(1, 10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmitSparseArrayOrv)
    ->Name("GrowEmitSparseArray/orv")
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv_bench
