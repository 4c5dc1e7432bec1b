// The peak resident size of this process over a stretch of work: the kernel's
// high-water mark (VmHWM), reset at the start through /proc/self/clear_refs.
#ifndef BENCH_PEAK_MEMORY_H_
#define BENCH_PEAK_MEMORY_H_

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace orv_bench {

// The value in bytes of the field |name| ("VmHWM:", "VmRSS:") of
// /proc/self/status; -1 when it cannot be read.
inline int64_t ProcStatusBytes(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string field;
  while (status >> field) {
    if (field == name) {
      int64_t kib = -1;
      status >> kib;
      return kib < 0 ? -1 : kib * 1024;
    }
  }
  return -1;
}

// How far the resident size rose above its size at construction; -1 when
// the kernel does not say.
class PeakMemory {
 public:
  PeakMemory() {
    // Freed memory the allocator still holds would hide a rise that reuses it.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";  // resets VmHWM to VmRSS
    start_ = ProcStatusBytes("VmRSS:");
  }
  int64_t Rise() const {
    const int64_t peak = ProcStatusBytes("VmHWM:");
    return peak < 0 || start_ < 0 ? -1 : peak - start_;
  }

  // Reports the rise as the counter "peak_bytes"; a rise above |bound|
  // fails the benchmark.
  void Report(benchmark::State& state, int64_t bound) const {
    const int64_t rise = Rise();
    state.counters["peak_bytes"] = static_cast<double>(rise);
    if (rise > bound) state.SkipWithError("the peak memory passed its bound");
  }

  // Reports the rise as "peak_bytes" and the process's own high-water mark
  // as "hwm_bytes"; a mark above |bound| fails the benchmark.
  void ReportMark(benchmark::State& state, int64_t bound) const {
    const int64_t mark = ProcStatusBytes("VmHWM:");
    state.counters["peak_bytes"] = static_cast<double>(Rise());
    state.counters["hwm_bytes"] = static_cast<double>(mark);
    if (mark < 0 || mark > bound) state.SkipWithError("the peak memory passed its bound");
  }

 private:
  int64_t start_ = -1;
};

}  // namespace orv_bench

#endif  // BENCH_PEAK_MEMORY_H_
