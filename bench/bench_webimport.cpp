// The web import's reading side on a page of 5 000 fertilisers: from the
// downloaded body to the list of components.
#include <benchmark/benchmark.h>

#include "nutrients_page.h"
#include "net/unt_webimport.h"

static void BM_WebImportParse5000(benchmark::State& state) {
  const QByteArray body = GenerateNutrientsPage(5000);
  size_t components = 0;
  for (auto _ : state) {
    const TNutrientsParseResult r = ParseNutrientsText(CutNutrientsText(PageTextFromBody(body)));
    components = r.Components.size();
    benchmark::DoNotOptimize(components);
  }
  state.counters["components"] = double(components);
  state.counters["page_bytes"] = double(body.size());
}
BENCHMARK(BM_WebImportParse5000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
