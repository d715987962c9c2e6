// Best-solution search on realistic data: twenty common fertilisers,
// Hoagland's solution No. 2 and a tap water (tests/support/search_data.h),
// with the first n fertilisers checked. The fast search runs at n = 8, 12,
// 14, 16 and 20, on one thread and on all hardware threads; the plain
// reference (tests/support/search_reference.h) runs at n = 8, 12 and 14 in
// the same run, checked for identical results.
//
// The figure that matters is the CPU time per score step (process CPU time
// over the search, all threads together, divided by the score steps): it
// depends far less than the wall time on how many cores are free. For each
// configuration the fastest of its runs counts.
// Counters: candidates, extensions, score steps, the share of score steps
// whose score the search computed exactly (the others it decided from
// bounds), wall and CPU time, the candidate storage and the process's peak
// resident memory during the run (Linux). A table of all figures is printed
// at the end, with the reference's CPU per step over the fast search's (one
// thread) at the same n.
//
// n = 20 takes half a minute a run, the reference at n = 14 a few minutes
// and some 2 GiB; leave them out with --benchmark_filter='-(/20/|Reference/14)'.
// Compare builds on a busy machine alternately, pinned to one core, and
// keep the fastest runs, for instance
//   taskset -c 3 bench_search --benchmark_filter='BM_SearchFast/(14|16)/1/'
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>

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

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Wall and CPU time of one call.
struct Clock {
  std::chrono::steady_clock::time_point Wall0 = std::chrono::steady_clock::now();
  double Cpu0 = ProcessCpuSeconds();
  std::pair<double, double> Elapsed() const {
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - Wall0).count(),
            ProcessCpuSeconds() - Cpu0};
  }
};

struct Row {
  double WallSeconds = 0, CpuSeconds = 0;  // the fastest run
  double Candidates = 0, Extensions = 0, ScoreSteps = 0, ExactSteps = -1;
  double StorageMiB = 0, PeakMiB = 0;
  std::string End = "-";
  double CpuPerStepNs() const { return ScoreSteps > 0 ? CpuSeconds / ScoreSteps * 1e9 : 0; }
};
struct RefRow {
  double CpuSeconds = 0, ScoreSteps = 0, PeakMiB = 0;
  int Identical = -1;  // -1: not compared
  double CpuPerStepNs() const { return ScoreSteps > 0 ? CpuSeconds / ScoreSteps * 1e9 : 0; }
};
std::map<std::pair<int, int>, Row> g_rows;  // by (n, threads)
std::map<int, RefRow> g_refRows;
std::map<int, TSearchResult> g_fastResults;  // kept for the comparison with the reference

// Score steps computed exactly, where the search counts them (-1 where not).
template <class R>
double ExactScoreSteps(const R& r) {
  if constexpr (requires { r.ExactScoreSteps(); })
    return double(r.ExactScoreSteps());
  else
    return -1;
}

int HardwareThreads() { return std::max(1, int(std::thread::hardware_concurrency())); }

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
  if (fast.Extensions() != ref.Count.Extensions || fast.ScoreSteps() != ref.Count.ScoreSteps) return false;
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

// Arguments: n, threads (0: one per hardware thread).
void BM_SearchFast(benchmark::State& state) {
  const int n = int(state.range(0));
  const int threads = state.range(1) > 0 ? int(state.range(1)) : HardwareThreads();
  const auto snap = nvdata::RealisticSnapshot(n);
  TSearchOptions options;
  options.Threads = threads;
  Row& row = g_rows[{n, threads}];
  for (auto _ : state) {
    ResetPeakMemory();
    const Clock clock;
    TSearchResult r = CalculateBestStuffs(snap, options);
    const auto [wall, cpu] = clock.Elapsed();
    state.SetIterationTime(wall);
    if (row.CpuSeconds == 0 || cpu < row.CpuSeconds) row.CpuSeconds = cpu;
    if (row.WallSeconds == 0 || wall < row.WallSeconds) row.WallSeconds = wall;
    row.PeakMiB = std::max(row.PeakMiB, PeakMemoryMiB());
    row.Candidates = r.Count();
    row.Extensions = double(r.Extensions());
    row.ScoreSteps = double(r.ScoreSteps());
    row.ExactSteps = ExactScoreSteps(r);
    row.StorageMiB = double(r.StorageBytes()) / (1 << 20);
    row.End = EndText(r.End());
    if (n <= 14 && threads == 1) g_fastResults[n] = std::move(r);
  }
  state.counters["candidates"] = row.Candidates;
  state.counters["extensions"] = row.Extensions;
  state.counters["score_steps"] = row.ScoreSteps;
  if (row.ExactSteps >= 0) state.counters["exact_steps"] = row.ExactSteps;
  state.counters["cpu_s"] = row.CpuSeconds;
  state.counters["cpu_ns_per_step"] = row.CpuPerStepNs();
  state.counters["storage_MiB"] = row.StorageMiB;
  state.counters["peak_rss_MiB"] = row.PeakMiB;
}

void BM_SearchReference(benchmark::State& state) {
  const int n = int(state.range(0));
  const auto snap = nvdata::RealisticSnapshot(n);
  RefRow& row = g_refRows[n];
  for (auto _ : state) {
    ResetPeakMemory();
    const Clock clock;
    const nvref::Result r = nvref::CalculateBestStuffs(*snap);
    const auto [wall, cpu] = clock.Elapsed();
    state.SetIterationTime(wall);
    if (row.CpuSeconds == 0 || cpu < row.CpuSeconds) row.CpuSeconds = cpu;
    row.ScoreSteps = double(r.Count.ScoreSteps);
    row.PeakMiB = std::max(row.PeakMiB, PeakMemoryMiB());
    const auto fast = g_fastResults.find(n);
    if (fast != g_fastResults.end()) row.Identical = SameResults(fast->second, r);
    state.counters["candidates"] = double(r.Candidates.size());
    state.counters["extensions"] = double(r.Count.Extensions);
    state.counters["score_steps"] = row.ScoreSteps;
  }
  state.counters["cpu_ns_per_step"] = row.CpuPerStepNs();
  state.counters["peak_rss_MiB"] = row.PeakMiB;
  const auto fast = g_rows.find({n, 1});
  if (fast != g_rows.end() && fast->second.CpuPerStepNs() > 0)
    state.counters["cpu_ratio"] = row.CpuPerStepNs() / fast->second.CpuPerStepNs();
  if (row.Identical >= 0) state.counters["identical"] = row.Identical;
}

}  // namespace

BENCHMARK(BM_SearchFast)->Args({8, 1})->Args({8, 0})->Args({12, 1})->Args({12, 0})
    ->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SearchFast)->Args({14, 1})->Args({14, 0})->Args({16, 1})->Args({16, 0})->Args({20, 1})->Args({20, 0})
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SearchReference)->Arg(8)->Arg(12)->Arg(14)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n| n | threads | candidates | extensions | score steps | exact %% | wall s | CPU s | CPU ns/step |"
              " storage MiB | peak RSS MiB | end |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const auto& [key, r] : g_rows) {
    char exact[32] = "-";
    if (r.ExactSteps >= 0 && r.ScoreSteps > 0) std::snprintf(exact, sizeof exact, "%.1f", r.ExactSteps / r.ScoreSteps * 100);
    std::printf("| %d | %d | %.0f | %.0f | %.0f | %s | %.3f | %.3f | %.1f | %.1f | %.0f | %s |\n", key.first,
                key.second, r.Candidates, r.Extensions, r.ScoreSteps, exact, r.WallSeconds, r.CpuSeconds,
                r.CpuPerStepNs(), r.StorageMiB, r.PeakMiB, r.End.c_str());
  }
  if (!g_refRows.empty()) {
    std::printf("\n| n | reference CPU s | reference CPU ns/step | reference peak RSS MiB |"
                " reference / fast (1 thread), CPU per step | identical |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const auto& [n, r] : g_refRows) {
      char ratio[64] = "-";
      const auto fast = g_rows.find({n, 1});
      if (fast != g_rows.end() && fast->second.CpuPerStepNs() > 0)
        std::snprintf(ratio, sizeof ratio, "%.0f", r.CpuPerStepNs() / fast->second.CpuPerStepNs());
      std::printf("| %d | %.3f | %.1f | %.0f | %s | %s |\n", n, r.CpuSeconds, r.CpuPerStepNs(), r.PeakMiB, ratio,
                  r.Identical < 0 ? "-" : (r.Identical ? "yes" : "NO"));
    }
  }
  return 0;
}
