// Number text throughput: every grid cell and label goes through these.
#include <benchmark/benchmark.h>

#include "model/UnitFloatDecimals.h"

static void BM_FormatFloatTrim(benchmark::State& state) {
  Extended x = 0.1L;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatFloatTrim(x));
    x += 1.37L;
  }
}
BENCHMARK(BM_FormatFloatTrim);

static void BM_TryTextToFloat(benchmark::State& state) {
  const QString text = QStringLiteral("12345,6789");
  for (auto _ : state) {
    Extended v;
    benchmark::DoNotOptimize(TryTextToFloat(text, v));
  }
}
BENCHMARK(BM_TryTextToFloat);

BENCHMARK_MAIN();
