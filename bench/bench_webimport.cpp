// The web import's reading side, from the downloaded body to the list of
// components: a page of 5 000 fertilisers, and the hostile pages of
// support/hostile_pages.h filled up to the download cap (32 MiB), each of
// which must be read in well under 2 s.
#include <benchmark/benchmark.h>

#include <string>

#include "nutrients_page.h"
#include "net/unt_webimport.h"
#include "support/hostile_pages.h"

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

// One hostile page of the whole cap: decoded, cut and parsed.
static void BM_WebImportHostilePage(benchmark::State& state, const THostilePageShape* shape) {
  qint64 units = 0;
  const QByteArray body = HostilePage(*shape, WebImportRequest({}).MaxBodyBytes, &units);
  TNutrientsParseResult r;
  for (auto _ : state) {
    r = ParseNutrientsText(CutNutrientsText(PageTextFromBody(body)));
    benchmark::DoNotOptimize(r.Completed);
  }
  state.counters["page_bytes"] = double(body.size());
  state.counters["units"] = double(units);
  state.counters["completed"] = double(r.Completed);
  state.counters["scanned_per_byte"] = double(r.Scanned) / double(body.size());
}

static const bool kHostilePagesRegistered = [] {
  for (const THostilePageShape& shape : HostilePageShapes())
    benchmark::RegisterBenchmark((std::string("BM_WebImportHostilePage/") + shape.Name).c_str(),
                                 BM_WebImportHostilePage, &shape)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
  return true;
}();

BENCHMARK_MAIN();
