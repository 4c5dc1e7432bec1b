// INFO events through log4cxx into the program's appender queue (threshold,
// PatternLayout, the queue's lock and bound). Anchor: the same events into a
// log4cxx appender that does nothing.
#include <benchmark/benchmark.h>
#include <log4cxx/appenderskeleton.h>
#include <log4cxx/logger.h>

#include "bench/renderer_harness.h"
#include "shared/orv_configuration.h"

namespace orv_bench {
namespace {

class DiscardingAppender : public log4cxx::AppenderSkeleton {
 public:
  void close() override {}
  bool requiresLayout() const override { return false; }

 protected:
  void append(const log4cxx::spi::LoggingEventPtr&, log4cxx::helpers::Pool&) override {}
};

// One INFO event of the kind the bridge logs.
void LogOne(const log4cxx::LoggerPtr& logger, int i) {
  LOG4CXX_INFO(logger, "In trigger aka emit(bounce) " << i);
}

void BM_AppenderOrv(benchmark::State& state) {
  ORVConfiguration::get();  // attaches the program's appender to the root
  log4cxx::LoggerPtr logger = log4cxx::Logger::getLogger("com.orv.sb.Bench");
  int i = 0;
  for (auto _ : state) LogOne(logger, ++i);
}

void BM_AppenderAnchor(benchmark::State& state) {
  log4cxx::LoggerPtr logger = log4cxx::Logger::getLogger("com.orv.sb.BenchDiscard");
  if (logger->getAllAppenders().empty()) {
    logger->setAdditivity(false);
    logger->addAppender(std::make_shared<DiscardingAppender>());
  }
  int i = 0;
  for (auto _ : state) LogOne(logger, ++i);
}

// Growth: |range(0)| events into an empty queue, past its bound at the
// largest sizes (the oldest lines are dropped from then on).
void BM_QueueLinesOrv(benchmark::State& state) {
  RendererHarness& harness = RendererHarness::Get();
  log4cxx::LoggerPtr logger = log4cxx::Logger::getLogger("com.orv.sb.Bench");
  const int lines = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    harness.DropQueuedLogLines();
    state.ResumeTiming();
    for (int i = 0; i < lines; ++i) LogOne(logger, i);
  }
  state.SetItemsProcessed(state.iterations() * lines);
  state.SetComplexityN(lines);
}

BENCHMARK(BM_AppenderOrv)->Name("AppenderInfo/orv");
BENCHMARK(BM_AppenderAnchor)->Name("AppenderInfo/anchor");
BENCHMARK(BM_QueueLinesOrv)
    ->Name("GrowQueueLines/orv")
    ->RangeMultiplier(10)
    ->Range(10, 100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv_bench
