// The results grid's rows: listing, sorting by a header and the command's
// sort of three million rows over the candidates of a search of eight
// fertilisers (tests/support/search_data.h). The view shows only the rows in
// sight; these are the steps whose time grows with the number of rows.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/support/search_data.h"
#include "calc/unt_search_results.h"
#include "grid/table_columns.h"

namespace {

constexpr int kRows = 3'000'000;

const std::shared_ptr<const TSearchResult>& Result() {
  static const auto result = std::make_shared<const TSearchResult>(CalculateBestStuffs(nvdata::RealisticSnapshot(8)));
  return result;
}

std::vector<std::uint32_t> Listing() {
  const int count = Result()->Count();
  std::vector<std::uint32_t> rows(kRows);
  for (int i = 0; i < kRows; ++i) rows[size_t(i)] = std::uint32_t((i * 7919LL) % count);
  return rows;
}

void BM_ListRows(benchmark::State& state) {
  const std::vector<std::uint32_t> rows = Listing();
  TSearchResultsTable table;
  for (auto _ : state) table.SetRows(Result(), rows);
  state.counters["rows"] = kRows;
}

void BM_SortByColumn(benchmark::State& state) {
  const int col = int(state.range(0));
  TSearchResultsTable table;
  for (auto _ : state) {
    state.PauseTiming();
    table.SetRows(Result(), Listing());
    state.ResumeTiming();
    table.SortByColumn(col, true);
  }
  state.counters["rows"] = kRows;
}

void BM_SortByScoreDescending(benchmark::State& state) {
  TSearchResultsTable table;
  for (auto _ : state) {
    state.PauseTiming();
    table.SetRows(Result(), Listing());
    state.ResumeTiming();
    table.SortByScoreDescending();
  }
  state.counters["rows"] = kRows;
}

}  // namespace

BENCHMARK(BM_ListRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByColumn)->Arg(TempStuffsCol::Components)->Arg(TempStuffsCol::Score)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByScoreDescending)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
