// Growth of the browser stand-in's peak memory under a flood of mouse moves
// over a view, with its browser (every move reaches the browser's host and
// the transcript) and without one (nothing reaches the host). The stand-in
// reads the whole scenario before it runs, so the peak grows with the
// lines; what the browser adds must not grow with the calls it received.
// The figure is the stand-in process's peak resident size ("peak_bytes"),
// which the kernel counts from the size of this process when it spawns the
// stand-in (about 40 MB): the series starts where the stand-in's own peak
// is well above that. The time is the wall-clock time of its run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/support/scratch_folder.h"

extern char** environ;

namespace orv_bench {
namespace {

// A scenario of one view and `moves` mouse moves over it, in a scratch
// folder removed when the benchmark ends.
class FloodScenario {
 public:
  FloodScenario(int64_t moves, bool with_browser) {
    std::ofstream out(path());
    out << R"({"do":"view","frame":[0,0,400,300],"browser":)" << (with_browser ? "true" : "false")
        << "}\n";
    for (int64_t i = 0; i < moves; ++i)
      out << R"({"do":"event","type":5,"location":[)" << i % 400 << "," << i % 300 << "]}\n";
  }
  std::string path() const { return scratch_.path() + "/flood.jsonl"; }

 private:
  orv_test::ScratchFolder scratch_;
};

// Runs the stand-in on `scenario` with its transcript thrown away; the
// peak resident size in bytes, or -1 when it did not end with status 0.
int64_t RunStandIn(const std::string& scenario) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {ORV_STAND_IN_PATH, scenario.c_str(), nullptr};
  pid_t pid;
  const int spawned =
      posix_spawn(&pid, ORV_STAND_IN_PATH, &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return static_cast<int64_t>(usage.ru_maxrss) * 1024;
}

void RunFlood(benchmark::State& state, bool with_browser) {
  FloodScenario scenario(state.range(0), with_browser);
  int64_t peak = 0;
  for (auto _ : state) {
    peak = RunStandIn(scenario.path());
    if (peak < 0) {
      state.SkipWithError("the stand-in failed");
      return;
    }
  }
  state.counters["peak_bytes"] = static_cast<double>(peak);
  state.SetComplexityN(state.range(0));
}

void BM_FloodPeakOrv(benchmark::State& state) { RunFlood(state, true); }
void BM_FloodPeakNoBrowserOrv(benchmark::State& state) { RunFlood(state, false); }

BENCHMARK(BM_FloodPeakOrv)
    ->Name("GrowFloodPeak/orv")
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloodPeakNoBrowserOrv)
    ->Name("GrowFloodPeakNoBrowser/orv")
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv_bench
