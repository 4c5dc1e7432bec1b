// ORVReadinessTests::RetrieveStored on a folder of saved results. Anchor: a
// bare loop that lists, reads, parses and writes the same object with the
// installed jsoncpp.
//
// The saved-results folder is the one beside the running program's bundle;
// scripts/bench.sh runs the benchmarks from a bundle of their own in a
// temporary folder. The benchmark refuses a folder that holds anything else.
#include <benchmark/benchmark.h>
#include <json/reader.h>
#include <json/writer.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/peak_memory.h"
#include "shared/orv_readiness_tests.h"
#include "shared/platform_info.h"

namespace orv_bench {
namespace {

namespace fs = std::filesystem;

// One saved result of about 300 bytes.
std::string SavedResult(int i) {
  return "{\"testName\":\"Folder permissions " + std::to_string(i) +
         "\",\"pass\":true,\"className\":\"ORVReadinessTests\","
         "\"version\":\"1.0\",\"required\":1,\"selected\":1,"
         "\"userInteraction\":0,\"client\":1,\"installer\":0,"
         "\"studentLogin\":0,\"clientStartup\":1,\"text\":{\"description\":"
         "\"Checks that the program can write its folders\",\"detail\":"
         "\"Both folders writable\",\"message\":\"\"}}\n";
}

// |count| saved results (|text| of each number) in the saved-results folder
// for the life of the object. valid() is false when the folder held
// anything before.
class SavedResults {
 public:
  explicit SavedResults(int count, std::string (*text)(int) = SavedResult)
      : folder_(platform_info::storedChecksPath()) {
    std::error_code error;
    if (fs::exists(folder_, error) && !fs::is_empty(folder_, error)) return;
    fs::create_directories(folder_, error);
    for (int i = 0; i < count; ++i) {
      const fs::path file = folder_ / ("result-" + std::to_string(i) + ".json");
      std::ofstream(file) << text(i);
      files_.push_back(file);
    }
    valid_ = true;
  }
  ~SavedResults() {
    std::error_code error;
    for (const fs::path& file : files_) fs::remove(file, error);
  }

  bool valid() const { return valid_; }
  const fs::path& folder() const { return folder_; }

 private:
  const fs::path folder_;
  std::vector<fs::path> files_;
  bool valid_ = false;
};

void BM_RetrieveStoredOrv(benchmark::State& state) {
  SavedResults saved(static_cast<int>(state.range(0)));
  if (!saved.valid()) {
    state.SkipWithError("saved-results folder not empty; run scripts/bench.sh");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ORVReadinessTests::RetrieveStored());
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
std::string BareRetrieve(const fs::path& folder) {
  Json::Value stored;
  Json::Reader reader;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    Json::Value document;
    if (reader.parse(text.str(), document)) stored[entry.path().filename().string()] = document;
  }
  return Json::FastWriter().write(stored);
}
#pragma GCC diagnostic pop

void BM_RetrieveStoredAnchor(benchmark::State& state) {
  SavedResults saved(static_cast<int>(state.range(0)));
  if (!saved.valid()) {
    state.SkipWithError("saved-results folder not empty; run scripts/bench.sh");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(BareRetrieve(saved.folder()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// What another user can put in the folder: files of 16 MiB less one byte,
// each an array of zeros ([0,0,...], about 8 million values).
std::string StuffedResult(int) {
  std::string text((16 << 20) - 1, '0');
  for (size_t at = 1; at + 1 < text.size(); at += 2) text[at] = ',';
  text.front() = '[';
  text.back() = ']';
  return text;
}

// The bound a reading keeps to, whatever the folder holds: the 16 MiB it
// may read, and the values it may parse from them.
const int64_t kStuffedPeakBound = 64ll << 20;

// One reading of a folder of |range(0)| stuffed files (1 to 16): its time,
// and the rise of the resident size it causes ("peak_bytes"), both flat in
// the number of files; a rise above kStuffedPeakBound fails the benchmark.
void BM_StuffedRetrieveStoredOrv(benchmark::State& state) {
  SavedResults saved(static_cast<int>(state.range(0)), StuffedResult);
  if (!saved.valid()) {
    state.SkipWithError("saved-results folder not empty; run scripts/bench.sh");
    return;
  }
  PeakMemory peak;
  for (auto _ : state) benchmark::DoNotOptimize(ORVReadinessTests::RetrieveStored());
  peak.Report(state, kStuffedPeakBound);
}

// A usual result, then files of 16 MiB less 4 KiB, each a string of byte
// 0x01 that would be written back six times as long (each byte as an
// escape six characters long). One such file and the usual result are about
// all a reading takes.
std::string ControlResult(int i) {
  if (i == 0) return SavedResult(i);
  std::string text((16 << 20) - 4096, '\x01');
  text.front() = '"';
  text.back() = '"';
  return text;
}

// One reading of a folder of a usual result and |range(0)| such files (1 to
// 16): its time, the size of its answer ("answer_bytes") and the rise of
// the resident size it causes, all flat in the number of files; a rise
// above kStuffedPeakBound fails the benchmark.
void BM_ControlRetrieveStoredOrv(benchmark::State& state) {
  SavedResults saved(1 + static_cast<int>(state.range(0)), ControlResult);
  if (!saved.valid()) {
    state.SkipWithError("saved-results folder not empty; run scripts/bench.sh");
    return;
  }
  PeakMemory peak;
  size_t answer_bytes = 0;
  for (auto _ : state) answer_bytes = ORVReadinessTests::RetrieveStored().size();
  state.counters["answer_bytes"] = static_cast<double>(answer_bytes);
  peak.Report(state, kStuffedPeakBound);
}

BENCHMARK(BM_StuffedRetrieveStoredOrv)
    ->Name("GrowStuffedRetrieveStored/orv")
    ->RangeMultiplier(4)
    ->Range(1, 16)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlRetrieveStoredOrv)
    ->Name("GrowControlRetrieveStored/orv")
    ->RangeMultiplier(4)
    ->Range(1, 16)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RetrieveStoredOrv)
    ->Name("RetrieveStored/orv")
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RetrieveStoredAnchor)
    ->Name("RetrieveStored/anchor")
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RetrieveStoredOrv)
    ->Name("GrowRetrieveStored/orv")
    ->RangeMultiplier(10)
    ->Range(10, 10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv_bench
