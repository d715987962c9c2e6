// Best-solution search on realistic data: twenty common fertilisers,
// Hoagland's solution No. 2 and a tap water (tests/support/search_data.h),
// with the first n fertilisers checked. The fast search runs at n = 8, 12,
// 14, 16 and 20, the plain reference (tests/support/search_reference.h) at
// n = 8, 12 and 14 in the same run, checked for identical results.
//
// Counters: candidates, extensions, score steps, the candidate storage and
// the process's peak resident memory during the run (Linux), the speed-up
// over the reference. A table of all figures is printed at the end.
//
// n = 20 takes minutes and gigabytes; leave it out with
//   --benchmark_filter='-/20$'  (or BM_SearchFast/(8|12|14|16)$)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "../tests/support/search_data.h"
#include "../tests/support/search_reference.h"

namespace {

// Peak resident memory: reset before a run, read after it.
void ResetPeakMemory() {
  std::ofstream f("/proc/self/clear_refs");
  if (f) f << "5";
}
double PeakMemoryMiB() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

struct Row {
  double FastSeconds = 0, RefSeconds = 0;
  double Candidates = 0, Extensions = 0, ScoreSteps = 0;
  double FastStorageMiB = 0, FastPeakMiB = 0, RefPeakMiB = 0;
  std::string End = "-";
  int Identical = -1;  // -1: not compared
};
std::map<int, Row> g_rows;
std::map<int, TSearchResult> g_fastResults;  // kept for the comparison with the reference

const char* EndText(TSearchEnd e) {
  switch (e) {
    case TSearchEnd::Complete: return "complete";
    case TSearchEnd::Cancelled: return "cancelled";
    case TSearchEnd::MemoryLimit: return "memory ceiling";
  }
  return "?";
}

bool SameResults(const TSearchResult& fast, const nvref::Result& ref) {
  if (fast.Count() != int(ref.Candidates.size())) return false;
  for (int i = 0; i < fast.Count(); ++i) {
    const nvref::Container& r = ref.Candidates[size_t(i)];
    const float s = fast.Score(i);
    if (std::memcmp(&s, &r.Precision, 4) != 0) return false;
    const TAiComponents comps = fast.Components(i);
    if (comps.size() != r.Components.size()) return false;
    for (size_t k = 0; k < comps.size(); ++k)
      if (comps[k].UID != r.Components[k].UID || std::memcmp(&comps[k].Weight, &r.Components[k].Weight, 4) != 0)
        return false;
  }
  return true;
}

void BM_SearchFast(benchmark::State& state) {
  const int n = int(state.range(0));
  const auto snap = nvdata::RealisticSnapshot(n);
  Row& row = g_rows[n];
  double seconds = 0;
  int runs = 0;
  for (auto _ : state) {
    ResetPeakMemory();
    const auto t0 = std::chrono::steady_clock::now();
    TSearchResult r = CalculateBestStuffs(snap);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++runs;
    row.FastPeakMiB = std::max(row.FastPeakMiB, PeakMemoryMiB());
    row.Candidates = r.Count();
    row.Extensions = double(r.Extensions());
    row.ScoreSteps = double(r.ScoreSteps());
    row.FastStorageMiB = double(r.StorageBytes()) / (1 << 20);
    row.End = EndText(r.End());
    if (n <= 14) g_fastResults[n] = std::move(r);
  }
  row.FastSeconds = seconds / std::max(runs, 1);
  state.counters["candidates"] = row.Candidates;
  state.counters["extensions"] = row.Extensions;
  state.counters["score_steps"] = row.ScoreSteps;
  state.counters["storage_MiB"] = row.FastStorageMiB;
  state.counters["peak_rss_MiB"] = row.FastPeakMiB;
}

void BM_SearchReference(benchmark::State& state) {
  const int n = int(state.range(0));
  const auto snap = nvdata::RealisticSnapshot(n);
  Row& row = g_rows[n];
  double seconds = 0;
  int runs = 0;
  for (auto _ : state) {
    ResetPeakMemory();
    const auto t0 = std::chrono::steady_clock::now();
    const nvref::Result r = nvref::CalculateBestStuffs(*snap);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++runs;
    row.RefPeakMiB = std::max(row.RefPeakMiB, PeakMemoryMiB());
    const auto fast = g_fastResults.find(n);
    if (fast != g_fastResults.end())
      row.Identical = SameResults(fast->second, r) && fast->second.Extensions() == r.Count.Extensions &&
                      fast->second.ScoreSteps() == r.Count.ScoreSteps;
    state.counters["candidates"] = double(r.Candidates.size());
    state.counters["extensions"] = double(r.Count.Extensions);
    state.counters["score_steps"] = double(r.Count.ScoreSteps);
  }
  row.RefSeconds = seconds / std::max(runs, 1);
  state.counters["peak_rss_MiB"] = row.RefPeakMiB;
  if (row.FastSeconds > 0) state.counters["speedup"] = row.RefSeconds / row.FastSeconds;
  if (row.Identical >= 0) state.counters["identical"] = row.Identical;
}

}  // namespace

BENCHMARK(BM_SearchFast)->Arg(8)->Arg(12)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchFast)->Arg(14)->Arg(16)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchReference)->Arg(8)->Arg(12)->Arg(14)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n| n | candidates | extensions | score steps | fast s | storage MiB | fast peak RSS MiB | end |"
              " reference s | reference peak RSS MiB | fast/reference | identical |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const auto& [n, r] : g_rows) {
    char ref[64] = "-", refPeak[64] = "-", ratio[64] = "-";
    if (r.RefSeconds > 0) {
      std::snprintf(ref, sizeof ref, "%.3f", r.RefSeconds);
      std::snprintf(refPeak, sizeof refPeak, "%.0f", r.RefPeakMiB);
      if (r.FastSeconds > 0)
        std::snprintf(ratio, sizeof ratio, "1/%.0f", r.RefSeconds / r.FastSeconds);
    }
    std::printf("| %d | %.0f | %.0f | %.0f | %.3f | %.1f | %.0f | %s | %s | %s | %s | %s |\n", n, r.Candidates,
                r.Extensions, r.ScoreSteps, r.FastSeconds, r.FastStorageMiB, r.FastPeakMiB, r.End.c_str(), ref,
                refPeak, ratio, r.Identical < 0 ? "-" : (r.Identical ? "yes" : "NO"));
  }
  return 0;
}
