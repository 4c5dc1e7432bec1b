// ApplyConfiguration of configuration texts of several sizes, its log lines
// included. Anchor: the installed jsoncpp's Json::Reader parsing the same
// text.
#include <benchmark/benchmark.h>
#include <json/reader.h>

#include <string>

#include "bench/renderer_harness.h"
#include "include/base/cef_logging.h"
#include "shared/orv_configuration.h"

namespace orv_bench {
namespace {

// A configuration text of about |size| bytes as the browser process sends
// it: the whitelisted settings with a nested "config" object, then
// organisational-unit ids and settings this renderer does not take (each one
// logged as skipped) until the size is reached.
std::string ConfigurationText(size_t size) {
  std::string text =
      "{\"toolkitUrl\":\"https://toolkit.example/start\","
      "\"deviceId\":\"3f9a1c2e-5b7d-4e8f-9a0b-1c2d3e4f5a6b\","
      "\"secret\":\"s3cr3t-v4lu3\",\"updateDate\":\"2026-12-01\","
      "\"createDate\":\"2026-01-01\",\"internalIp\":\"10.0.0.2\","
      "\"config\":{\"baseUrl\":\"https://app.example/\",\"autoUpdate\":true,"
      "\"contentCacheEnable\":false,\"districtId\":1234,"
      "\"districtName\":\"North District\",\"groupKey\":\"gk-0001\","
      "\"httpsProxy\":\"\",\"schoolId\":5678,\"schoolName\":\"Central High\","
      "\"startupUrl\":\"https://app.example/login\",\"unknownSetting\":7},"
      "\"ouIds\":[";
  for (int i = 0; text.size() + 40 < size / 2; ++i) {
    if (i) text += ",";
    text += "\"ou-" + std::to_string(100000 + i) + "-abcdef\"";
  }
  text += "]";
  for (int i = 0; text.size() + 40 < size; ++i) {
    text += ",\"extraSetting" + std::to_string(100000 + i) + "\":\"value for a setting\"";
  }
  return text + "}";
}

void BM_ApplyConfigurationOrv(benchmark::State& state) {
  RendererHarness& harness = RendererHarness::Get();  // the log destinations
  const std::string text = ConfigurationText(state.range(0));
  ORVConfiguration* store = ORVConfiguration::get();
  for (auto _ : state) {
    if (!store->ApplyConfiguration(text)) state.SkipWithError("not applied");
    // The renderer writes its waiting log lines before it waits for the
    // next message.
    harness.FlushLogLines();
  }
  state.SetBytesProcessed(state.iterations() * text.size());
  state.SetComplexityN(state.range(0));
}

// The same with CEF's log off: what applying costs without its log lines,
// to tell the two apart when the goal is missed.
void BM_ApplyConfigurationQuietOrv(benchmark::State& state) {
  const int level = cef::logging::GetMinLogLevel();
  cef::logging::SetMinLogLevel(cef::logging::LOG_NUM_SEVERITIES);
  BM_ApplyConfigurationOrv(state);
  cef::logging::SetMinLogLevel(level);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void BM_ApplyConfigurationAnchor(benchmark::State& state) {
  const std::string text = ConfigurationText(state.range(0));
  for (auto _ : state) {
    Json::Reader reader;
    Json::Value root;
    if (!reader.parse(text, root)) state.SkipWithError("not JSON");
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
#pragma GCC diagnostic pop

BENCHMARK(BM_ApplyConfigurationOrv)
    ->Name("ApplyConfiguration/orv")
    ->Arg(1 << 10)
    ->Arg(100 << 10)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyConfigurationAnchor)
    ->Name("ApplyConfiguration/anchor")
    ->Arg(1 << 10)
    ->Arg(100 << 10)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyConfigurationQuietOrv)
    ->Name("ApplyConfigurationQuiet/orv")
    ->Arg(1 << 10)
    ->Arg(100 << 10)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyConfigurationAnchor)
    ->Name("ApplyConfigurationQuiet/anchor")
    ->Arg(1 << 10)
    ->Arg(100 << 10)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyConfigurationOrv)
    ->Name("GrowApplyConfiguration/orv")
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 20)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orv_bench
