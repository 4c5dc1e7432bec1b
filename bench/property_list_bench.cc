// Growth of reading an Info.plist of the shape that once took quadratic time:
// a string of nothing but '&' (each a reference that never ends), up to the
// reader's bound of 1 MiB. The launcher reads every running application's
// list on each poll.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "macos/foundation.h"

namespace orv_bench {
namespace {

std::string AmpersandList(size_t size) {
  const std::string head = "<plist><dict><key>CFBundleIdentifier</key><string>";
  const std::string tail = "</string></dict></plist>";
  return head + std::string(size - head.size() - tail.size(), '&') + tail;
}

void BM_PropertyListAmpersandsOrv(benchmark::State& state) {
  const std::string xml = AmpersandList(state.range(0));
  for (auto _ : state) {
    std::map<std::string, std::string> strings;
    benchmark::DoNotOptimize(macos::ParsePropertyListStrings(xml, &strings));
  }
  state.SetBytesProcessed(state.iterations() * xml.size());
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_PropertyListAmpersandsOrv)
    ->Name("GrowPropertyList/orv")
    ->RangeMultiplier(2)
    ->Range(128 << 10, macos::kMaxPropertyListSize)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orv_bench
