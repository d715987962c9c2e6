// The best-solution search over a snapshot, fast.
//
// The results are those of the plain container algorithm (unt_search.cpp),
// bit for bit; only the bookkeeping differs:
// - Every group or water name is resolved once to an integer key (its text
//   with the Latin letters lowered, which is how the containers look entries
//   up) and every exact spelling to a record of its target, allowance and
//   score class (the target and allowance look-ups are case-sensitive).
// - A candidate is stored as (parent, added component, dose, score). Its
//   element weights are replayed from that chain: each level is its parent's
//   weights plus one component, the same float operations in the same order
//   as the container algorithm. A worker keeps the levels of the candidate it
//   loaded last, so a sibling costs one level.
// - A mix is laid out in the container algorithm's entry order: the
//   component's groups, then the water's new names, then the candidate's new
//   groups. Only the component's entries change with the dose; the others
//   (the tail) are scored once per candidate. Entries without a target add
//   0 to their class sum, which never changes a sum (a sum is never -0), so
//   they are skipped.
// - The long double expressions are estimated in double and rounded only
//   when the rounding is certain (unt_search_quick.h), else computed as
//   written.
// - Each step of an extension is first bounded: its score is estimated in
//   double with a strict bound of its distance from the exact float score
//   (unt_search_quick.h), and the stop rule is applied to the bounds: at the
//   first step against the candidate's score (most extensions stop there,
//   with dose and score 0), later against the previous step's bounds. Only
//   a step the bounds cannot decide, and the last step before the stop
//   (whose score is the result), are computed exactly.
// - The extensions of a block of candidates are evaluated on worker threads,
//   which claim batches of consecutive candidates; the keep rule is then
//   applied on the searching thread in list order.
#include <QHash>

#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

#include "calc/radix_sort.h"
#include "calc/unt_search.h"
#include "calc/unt_search_quick.h"
#include "model/unt_strings.h"

// ---------------------------------------------------------------------------
// Candidate storage

struct TSearchResult::Store {
  static constexpr int kShift = 19;
  static constexpr std::uint32_t kBlock = 1u << kShift;
  static constexpr std::uint32_t kNoParent = std::numeric_limits<std::uint32_t>::max();
  struct Block {
    std::uint32_t parent[kBlock];
    float score[kBlock];
    float dose[kBlock];
    std::uint8_t comp[kBlock];
  };
  // A block is allocated on a 2 MiB boundary and its first three arrays
  // (three times 2 MiB) are offered huge pages where the system gives them
  // on request: written for the first time, millions of candidates would
  // otherwise cost a page fault per 4 KiB.
  static constexpr std::size_t kHugePage = std::size_t(2) << 20;
  static constexpr std::size_t kBlockBytes = sizeof(Block);
  static_assert(offsetof(Block, comp) % kHugePage == 0);
  struct BlockFree {
    void operator()(Block* b) const { std::free(b); }
  };
  using BlockPtr = std::unique_ptr<Block, BlockFree>;
  static BlockPtr NewBlock() {
    void* p = nullptr;
    if (posix_memalign(&p, kHugePage, kBlockBytes) != 0) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(p, offsetof(Block, comp), MADV_HUGEPAGE);
#endif
    return BlockPtr(::new (p) Block);  // left uninitialised
  }
  std::vector<BlockPtr> blocks;
  std::uint32_t count = 0;

  void Append(std::uint32_t parent, int comp, float dose, float score) {
    const std::uint32_t b = count >> kShift, o = count & (kBlock - 1);
    if (b == blocks.size()) blocks.push_back(NewBlock());
    Block& blk = *blocks[b];
    blk.parent[o] = parent;
    blk.comp[o] = std::uint8_t(comp);
    blk.dose[o] = dose;
    blk.score[o] = score;
    ++count;
  }
  const Block& B(std::uint32_t i) const { return *blocks[i >> kShift]; }
  std::uint32_t Parent(std::uint32_t i) const { return B(i).parent[i & (kBlock - 1)]; }
  int Comp(std::uint32_t i) const { return B(i).comp[i & (kBlock - 1)]; }
  float Dose(std::uint32_t i) const { return B(i).dose[i & (kBlock - 1)]; }
  float Score(std::uint32_t i) const { return B(i).score[i & (kBlock - 1)]; }
};

TSearchResult::TSearchResult() : m_store(std::make_unique<Store>()) {}
TSearchResult::~TSearchResult() = default;
TSearchResult::TSearchResult(TSearchResult&&) noexcept = default;
TSearchResult& TSearchResult::operator=(TSearchResult&&) noexcept = default;

int TSearchResult::Count() const { return int(m_store->count); }
float TSearchResult::Score(int i) const { return m_store->Score(std::uint32_t(i)); }
int TSearchResult::Parent(int i) const {
  const std::uint32_t p = m_store->Parent(std::uint32_t(i));
  return p == Store::kNoParent ? -1 : int(p);
}
int TSearchResult::AddedComponent(int i) const { return m_store->Comp(std::uint32_t(i)); }
float TSearchResult::AddedDose(int i) const { return m_store->Dose(std::uint32_t(i)); }

int TSearchResult::ComponentCount(int i) const {
  // m_sizeStart[s] is the first candidate holding s + 1 components.
  const auto it = std::upper_bound(m_sizeStart.begin(), m_sizeStart.end(), i);
  return int(it - m_sizeStart.begin());
}

TAiComponents TSearchResult::Components(int i) const {
  TAiComponents out;
  for (std::uint32_t c = std::uint32_t(i); c != Store::kNoParent; c = m_store->Parent(c))
    out.push_back(TiComponent{m_snapshot->Components[size_t(m_store->Comp(c))].Uid, m_store->Dose(c)});
  std::reverse(out.begin(), out.end());
  return out;
}

TiElementContainer TSearchResult::Candidate(int i) const {
  std::vector<std::uint32_t> chain;
  for (std::uint32_t c = std::uint32_t(i); c != Store::kNoParent; c = m_store->Parent(c)) chain.push_back(c);
  TiElementContainer out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    out.AddComponentWithElementsWeight(m_snapshot->Components[size_t(m_store->Comp(*it))], m_store->Dose(*it));
  out.Precision = Score(i);
  return out;
}

TMiniStuffIncapsulatorPtr TSearchResult::RowObject(int i) const {
  auto r = std::make_shared<TMiniStuffIncapsulator>();
  r->AStuff = Candidate(i);
  return r;
}

std::vector<std::uint32_t> TSearchResult::Listed(int minPrecision) const {
  std::vector<std::uint32_t> rows;
  for (std::uint32_t i = 0; i < m_store->count; ++i)
    if (m_store->Score(i) >= float(minPrecision)) rows.push_back(i);
  return rows;
}

void TSearchResult::SortByScoreDescending(std::vector<std::uint32_t>& rows) const {
  // A stable radix sort on the scores' bit patterns, mapped so that a larger
  // score gives a smaller key (the kept scores are finite; both zeros map
  // to the same key). Millions of rows sort in a fraction of a second.
  std::vector<std::uint32_t> keys(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) keys[i] = ~AscendingKey(m_store->Score(rows[i]));
  StableSortByKeys(rows, std::move(keys));
}

std::size_t TSearchResult::StorageBytes() const { return std::size_t(m_store->count) * kCandidateBytes; }
std::size_t TSearchResult::AllocatedBytes() const { return m_store->blocks.size() * Store::kBlockBytes; }

// ---------------------------------------------------------------------------
// Worker threads

namespace {

class TWorkerPool {
 public:
  explicit TWorkerPool(int threads) {
    for (int w = 1; w < threads; ++w) m_threads.emplace_back([this, w] { Loop(w); });
  }
  ~TWorkerPool() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_all();
    for (auto& t : m_threads) t.join();
  }
  int Size() const { return int(m_threads.size()) + 1; }

  // Runs body(worker, begin, end) over [0, count) in consecutive batches of
  // `batch` items, which all threads claim in turn, the calling one included
  // (worker 0); returns when all are done.
  template <class F>
  void Run(int count, int batch, F&& body) {
    if (m_threads.empty() || count <= batch) {
      for (int begin = 0; begin < count; begin += batch) body(0, begin, std::min(count, begin + batch));
      return;
    }
    std::function<void(int, int, int)> job = body;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_job = &job;
      m_count = count;
      m_batch = batch;
      m_next.store(0);
      m_busy = int(m_threads.size());
      ++m_generation;
    }
    m_wake.notify_all();
    Work(0, job);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_busy == 0; });
    m_job = nullptr;
  }

 private:
  void Work(int worker, const std::function<void(int, int, int)>& job) {
    for (;;) {
      const int begin = m_next.fetch_add(m_batch);
      if (begin >= m_count) break;
      job(worker, begin, std::min(m_count, begin + m_batch));
    }
  }
  void Loop(int worker) {
    std::uint64_t seen = 0;
    for (;;) {
      const std::function<void(int, int, int)>* job;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
        if (m_stop) return;
        seen = m_generation;
        job = m_job;
      }
      Work(worker, *job);
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_busy;
      }
      m_done.notify_one();
    }
  }

  std::vector<std::thread> m_threads;
  std::mutex m_mutex;
  std::condition_variable m_wake, m_done;
  const std::function<void(int, int, int)>* m_job = nullptr;
  int m_count = 0, m_batch = 1;
  alignas(64) std::atomic<int> m_next{0};
  alignas(64) int m_busy = 0;
  std::uint64_t m_generation = 0;
  bool m_stop = false;
};

// ---------------------------------------------------------------------------
// The compiled inputs

struct TSpelling {
  float Target = 0;  // first target with exactly this name and a positive weight
  double HundredOverTarget = 0;
  bool HasTarget = false;
  float Allowed = 0;  // whole-number allowance (0 when none)
};

// Percentage of an entry against its target, with the overdose rule.
inline float EntryPrecision(float weight, float target, double hundredOverTarget, float allowed) {
  return OverdoseRuleI(quick::TargetPercent(weight, target, hundredOverTarget), allowed);
}
inline float EntryPrecision(const TSpelling& sp, float weight) {
  return EntryPrecision(weight, sp.Target, sp.HundredOverTarget, sp.Allowed);
}

struct TElem {
  float Value, Factor;
  int Key, Spelling;  // of the element's group, for the candidate replay
  int Active;         // index among the component's scored entries, -1 when its entry has no target
};

struct TActiveEntry {
  float Target, Allowed;
  double HundredOverTarget;
  quick::TRuleEdges Edges;
  int Class, Key;
  int WaterBegin, WaterEnd;  // the water's additions, in order
};

struct TWaterEntry {  // a water name, once per key, in the water's order
  int Key, Spelling;
  float Weight;       // its additions summed from 0
  float Precision;    // its percentage when the candidate adds nothing (0 without a target)
};

struct TCompPlan {
  std::vector<TElem> Elems;          // in the component's element order
  std::vector<TElem> ActiveElems;    // the elements whose entry has a target
  std::vector<TActiveEntry> Active;  // the component's entries that have a target, in order
  std::vector<int> ByClass[3];       // indexes into Active per score class, in order
  int ClassCount[3] = {};            // scored entries per class
  double Allowances[3] = {};         // sum of 200 + |allowed| over them, per class
  int Classes[3] = {}, ClassesUsed = 0;  // the classes with scored entries
  std::vector<int> Keys;             // the component's groups, once each, in order
  std::vector<int> KeyClasses;       // their score classes
  std::vector<char> HasKey;          // per key
  // The first kTableSteps steps of 0.01: per step and scored entry, the
  // entry's weight before the candidate's addition and its percentage when
  // the candidate adds nothing to it ([step * Active.size() + entry]).
  std::vector<float> TableWeight, TablePrecision;
};

constexpr int kTableSteps = 2048;
constexpr double kHundredOver300 = 100.0 / 300;

struct TPlan {
  float ExtensionDose[kTableSteps];  // the dose after each step of 0.01
  std::vector<TSpelling> Spellings;
  std::vector<float> WaterAdds;
  std::vector<TWaterEntry> Water;
  std::vector<int> KeyClass;          // score class per key
  std::vector<int> KeyWater;          // per key: index into Water, or -1
  std::vector<double> HundredOverCount;  // 100 / (count * 100) per count of class-3 entries
  std::vector<TCompPlan> Comps;
  int Keys = 0;
  size_t MaxActive = 1;
  int MaxClassCount[3] = {};  // the most scored entries of a component per class
};

class TPlanBuilder {
 public:
  TPlanBuilder(const TSearchSnapshot& s, TPlan& plan) : m_s(s), m_plan(plan) {}

  void Build() {
    const int n = int(m_s.Components.size());
    // Keys first, so that every key table has the final size.
    for (const TiElementContainer& c : m_s.Components)
      for (const TiElement& e : c.Elements) Key(e.Group);
    for (const TiElement& w : m_s.Water.Elements) Key(w.Name);
    m_plan.Keys = int(m_keys.size());
    m_plan.HundredOverCount.resize(size_t(m_plan.Keys) + 1, std::numeric_limits<double>::infinity());
    for (int c = 1; c <= m_plan.Keys; ++c) m_plan.HundredOverCount[size_t(c)] = 100.0 / (double(c) * 100);
    BuildWater();
    m_plan.Comps.resize(size_t(n));
    for (int j = 0; j < n; ++j) BuildComp(m_s.Components[size_t(j)], m_plan.Comps[size_t(j)]);
    float d = 0;
    for (int k = 0; k < kTableSteps; ++k) m_plan.ExtensionDose[k] = d = NextDose(d, kExtensionDoseStep);
    for (TCompPlan& p : m_plan.Comps) BuildTable(p);
  }

 private:
  int Key(const QString& name) {
    const QString k = LowerLatin(name);
    auto it = m_keys.constFind(k);
    if (it != m_keys.constEnd()) return *it;
    const int id = int(m_keys.size());
    m_keys.insert(k, id);
    m_plan.KeyClass.push_back(ScoreClassI(name));  // the class ignores the case of Latin letters
    return id;
  }
  int Spelling(const QString& name) {
    auto it = m_spellings.constFind(name);
    if (it != m_spellings.constEnd()) return *it;
    TSpelling sp;
    for (const TiElement& t : m_s.Targets.Elements) {
      if (t.Name == name && t.Weight > 0) {
        sp.Target = t.Weight;
        sp.HundredOverTarget = 100.0 / double(t.Weight);
        sp.HasTarget = true;
        break;
      }
    }
    for (const TiElement& o : m_s.Overdose.Elements) {
      if (o.Name == name) {
        sp.Allowed = AllowanceI(o.Precision);
        break;
      }
    }
    const int id = int(m_plan.Spellings.size());
    m_plan.Spellings.push_back(sp);
    m_spellings.insert(name, id);
    return id;
  }

  void BuildWater() {
    std::vector<int> at(size_t(m_plan.Keys), -1);
    for (const TiElement& w : m_s.Water.Elements) {
      const int k = Key(w.Name);
      if (at[size_t(k)] < 0) {
        at[size_t(k)] = int(m_plan.Water.size());
        m_plan.Water.push_back(TWaterEntry{k, Spelling(w.Name), 0, 0});
      }
      float& weight = m_plan.Water[size_t(at[size_t(k)])].Weight;
      weight = AddWeightI(weight, w.Weight);
    }
    for (TWaterEntry& w : m_plan.Water) {
      const TSpelling& sp = m_plan.Spellings[size_t(w.Spelling)];
      if (sp.HasTarget) w.Precision = EntryPrecision(sp, w.Weight);
    }
    m_plan.KeyWater = std::move(at);
  }

  void BuildComp(const TiElementContainer& c, TCompPlan& p) {
    std::vector<int> entryOfKey(size_t(m_plan.Keys), -1);
    std::vector<int> entrySpelling;
    for (const TiElement& e : c.Elements) {
      TElem el{e.Value, e.Factor, Key(e.Group), Spelling(e.Group), -1};
      if (entryOfKey[size_t(el.Key)] < 0) {
        entryOfKey[size_t(el.Key)] = int(p.Keys.size());
        p.Keys.push_back(el.Key);
        entrySpelling.push_back(el.Spelling);
      }
      el.Active = entryOfKey[size_t(el.Key)];  // entry index for now
      p.Elems.push_back(el);
    }
    p.HasKey.assign(size_t(m_plan.Keys), 0);
    for (int k : p.Keys) {
      p.HasKey[size_t(k)] = 1;
      p.KeyClasses.push_back(m_plan.KeyClass[size_t(k)]);
    }
    // The component's entries with a target are the scored ones, kept by
    // class (in entry order within a class).
    std::vector<int> activeOf(p.Keys.size(), -1);
    for (int c = 0; c < 3; ++c)
    for (size_t i = 0; i < p.Keys.size(); ++i) {
      const TSpelling& sp = m_plan.Spellings[size_t(entrySpelling[i])];
      if (!sp.HasTarget || p.KeyClasses[i] != c) continue;
      activeOf[i] = int(p.Active.size());
      const int key = p.Keys[i];
      TActiveEntry a{sp.Target,
                     sp.Allowed,
                     sp.HundredOverTarget,
                     quick::TRuleEdges(sp.Allowed),
                     m_plan.KeyClass[size_t(key)],
                     key,
                     int(m_plan.WaterAdds.size()),
                     0};
      for (const TiElement& w : m_s.Water.Elements)
        if (Key(w.Name) == key) m_plan.WaterAdds.push_back(w.Weight);
      a.WaterEnd = int(m_plan.WaterAdds.size());
      p.ByClass[a.Class].push_back(int(p.Active.size()));
      ++p.ClassCount[a.Class];
      p.Allowances[a.Class] += 200 + std::fabs(double(a.Allowed));
      p.Active.push_back(a);
    }
    for (TElem& el : p.Elems) {
      el.Active = activeOf[size_t(el.Active)];
      if (el.Active >= 0) p.ActiveElems.push_back(el);
    }
    for (int c = 0; c < 3; ++c)
      if (p.ClassCount[c] > 0) p.Classes[p.ClassesUsed++] = c;
    m_plan.MaxActive = std::max(m_plan.MaxActive, p.Active.size());
    for (int c = 0; c < 3; ++c) m_plan.MaxClassCount[c] = std::max(m_plan.MaxClassCount[c], p.ClassCount[c]);
  }

  void BuildTable(TCompPlan& p) {
    const size_t nActive = p.Active.size();
    p.TableWeight.assign(size_t(kTableSteps) * nActive, 0);
    p.TablePrecision.assign(size_t(kTableSteps) * nActive, 0);
    for (int k = 0; k < kTableSteps; ++k) {
      float* w = &p.TableWeight[size_t(k) * nActive];
      const float mg = DoseToMg(m_plan.ExtensionDose[k]);
      for (const TElem& e : p.ActiveElems) w[e.Active] = AddWeightI(w[e.Active], CalcElementWeightI(e.Value, e.Factor, mg));
      for (size_t a = 0; a < nActive; ++a) {
        const TActiveEntry& en = p.Active[a];
        for (int i = en.WaterBegin; i < en.WaterEnd; ++i) w[a] = AddWeightI(w[a], m_plan.WaterAdds[size_t(i)]);
        p.TablePrecision[size_t(k) * nActive + a] = EntryPrecision(w[a], en.Target, en.HundredOverTarget, en.Allowed);
      }
    }
  }

  const TSearchSnapshot& m_s;
  TPlan& m_plan;
  QHash<QString, int> m_keys;
  QHash<QString, int> m_spellings;
};

// ---------------------------------------------------------------------------
// Evaluation on one thread

struct TCounters {
  std::uint64_t Extensions = 0, ScoreSteps = 0;
  std::uint64_t ExactScores = 0;  // scores computed exactly
};

class alignas(64) TEvaluator {
 public:
  TEvaluator(const TPlan& plan, int components, const std::atomic<bool>* cancel)
      : m_plan(plan), m_cancel(cancel), m_keys(size_t(std::max(plan.Keys, 1))) {
    const size_t levels = size_t(components) + 1, tail = plan.Water.size() + size_t(plan.Keys);
    m_chainId.assign(levels, 0);
    m_levelMask.assign(levels, 0);
    m_levelHas.assign(levels * m_keys, 0);
    m_levelWeight.assign(levels * m_keys, 0);
    m_levelTailX.assign(levels * m_keys, 0);
    m_tailKey.assign(tail, -1);
    m_tailSpelling.assign(tail, 0);
    m_tailScored.assign(tail, 0);
    m_tailAt.assign(m_keys, -1);
    m_levelTailLength.assign(levels, 0);
    m_levelSums.assign(levels, TLevelSums{});
    for (auto& t : m_tailByClass) t.reserve(tail);
    m_addHas.assign(plan.MaxActive, 0);
    m_add.assign(plan.MaxActive, 0);
    m_weights.assign(plan.MaxActive, 0);
    m_x.assign(plan.MaxActive, 0);
    // Level 0: no component; the tail is the water.
    for (size_t i = 0; i < plan.Water.size(); ++i) {
      const TWaterEntry& we = plan.Water[i];
      m_tailKey[i] = we.Key;
      m_tailSpelling[i] = we.Spelling;
      m_tailScored[i] = plan.Spellings[size_t(we.Spelling)].HasTarget;
      m_tailAt[size_t(we.Key)] = int(i);
      m_levelTailX[size_t(we.Key)] = we.Precision;
    }
    m_levelTailLength[0] = int(plan.Water.size());
    SumWater();
  }

  TCounters Counters;
  bool Aborted = false;  // the cancel flag stopped a stepper

  // The candidate `id` of `depth` components, with its components and doses
  // read from `chain` (Parent, Comp, Dose). Its entries are those of
  // AddComponentWithElementsWeight for each of its components in order,
  // onto an empty candidate; the levels it shares with the candidate loaded
  // before are reused.
  template <class Chain>
  void LoadCandidate(const Chain& chain, std::uint32_t id, int depth) {
    std::uint32_t ids[65];
    int level = depth;
    for (std::uint32_t c = id; level >= 1; --level) {
      if (level < m_cached && m_chainId[size_t(level)] == c) break;
      ids[level] = c;
      c = chain.Parent(c);
    }
    for (int l = level + 1; l <= depth; ++l) ReplayLevel(l, ids[l], chain.Comp(ids[l]), chain.Dose(ids[l]));
    m_cached = depth + 1;
    SetLevel(depth);
  }
  void LoadNoCandidate() { SetLevel(0); }
  bool CandidateHas(int comp) const { return (m_levelMask[size_t(m_level)] >> comp & 1) != 0; }

  // EvaluateSingleComponent, with no candidate loaded.
  void Single(int comp, float& dose, float& score) {
    SetMix(comp);
    PrepareExact();
    float d = 0, s = 0, previous = 0, best = 0;
    std::uint32_t k = 0;  // steps taken
    for (;;) {
      previous = s;
      d = NextDose(d, kSingleDoseStep);
      s = Score(DoseToMg(d));
      ++k;
      ++Counters.ExactScores;
      if (s < previous || ScoreAtOrBelowZero(s) || s == previous) break;
      best = d;
      if ((k & 255) == 0 && CancelSeen()) break;
    }
    Counters.ScoreSteps += k;
    dose = best;
    score = previous;
  }

  // EvaluateExtension of the loaded candidate, whose score is `candScore`
  // (above 0). Each step's score is first bounded; it is computed exactly
  // only when the bounds cannot decide the step, and for the result.
  void Extend(int comp, float candScore, float& dose, float& score) {
    SetMix(comp);
    float d = 0, best = 0;
    // The previous step's score lies in [prevLo, prevHi]; it is exact
    // (prevLo) when prevExact. Before the first step it is 0.
    double prevLo = 0, prevHi = 0;
    bool prevExact = true;
    std::uint32_t i = 0;  // the step, 0 for the first
    for (;; ++i) {
      const bool tabled = i < std::uint32_t(kTableSteps);
      d = tabled ? m_plan.ExtensionDose[i] : NextDose(d, kExtensionDoseStep);
      TVerdict verdict = kUnsure;
      quick::TEstimate s;
      if (tabled) {
        s = BoundScore(i);
        verdict = Decide(i, s, candScore, prevLo, prevHi);
      }
      bool exact = false;
      if (verdict == kUnsure) {
        if (!prevExact) prevLo = prevHi = ExactScore(i - 1, best);
        prevExact = true;
        const float x = ExactScore(i, d);
        const float previous = float(prevLo);
        verdict = x < candScore || x < previous || ScoreAtOrBelowZero(x) || x == previous ? kStop : kGo;
        s = {double(x), 0};
        exact = true;
      }
      if (verdict == kStop) break;
      best = d;
      prevLo = s.Lo();
      prevHi = s.Hi();
      prevExact = exact;
      if (((i + 1) & 255) == 0 && CancelSeen()) {
        dose = score = 0;
        return;
      }
    }
    Counters.ScoreSteps += i + 1;
    dose = best;
    // The score of the last step before the stop (0 before the first).
    score = i == 0 ? 0 : prevExact ? float(prevLo) : ExactScore(i - 1, best);
  }

 private:
  enum TVerdict { kUnsure, kStop, kGo };

  // The stop rule of step i, from the bounds of its score and of the
  // previous step's. After the first step a step is only reached when the
  // previous one scored at least candScore (above 0), so a step scoring
  // more than the previous one goes on.
  static TVerdict Decide(std::uint32_t i, const quick::TEstimate& s, float candScore, double prevLo, double prevHi) {
    const double lo = s.Lo(), hi = s.Hi();
    if (!(hi < std::numeric_limits<double>::infinity())) return kUnsure;
    if (i == 0) {
      if (hi < double(candScore)) return kStop;
      if (lo >= double(candScore) && lo > 0) return kGo;
      return kUnsure;
    }
    if (lo > prevHi && lo > 0) return kGo;
    if (hi < prevLo) return kStop;
    return kUnsure;
  }

  bool CancelSeen() {
    if (!m_cancel || !m_cancel->load(std::memory_order_relaxed)) return false;
    Aborted = true;
    return true;
  }

  // Level `level` from the one before: the weights with component `comp` at
  // `dose` added, and the tail's entries of its groups scored anew.
  void ReplayLevel(int level, std::uint32_t id, int comp, float dose) {
    const size_t l = size_t(level);
    char* has = &m_levelHas[l * m_keys];
    float* w = &m_levelWeight[l * m_keys];
    float* tailX = &m_levelTailX[l * m_keys];
    std::copy_n(&m_levelHas[(l - 1) * m_keys], m_keys, has);
    std::copy_n(&m_levelWeight[(l - 1) * m_keys], m_keys, w);
    std::copy_n(&m_levelTailX[(l - 1) * m_keys], m_keys, tailX);
    int length = m_levelTailLength[l - 1];
    const float mg = DoseToMg(dose);
    const TCompPlan& p = m_plan.Comps[size_t(comp)];
    for (const TElem& e : p.Elems) {
      const size_t key = size_t(e.Key);
      if (!has[key]) {  // a new group of the candidate, spelt as this element's
        has[key] = 1;
        w[key] = 0;
        if (m_plan.KeyWater[key] < 0) {
          m_tailAt[key] = length;
          m_tailKey[size_t(length)] = e.Key;
          m_tailSpelling[size_t(length)] = e.Spelling;
          m_tailScored[size_t(length)] = m_plan.Spellings[size_t(e.Spelling)].HasTarget;
          ++length;
        }
      }
      w[key] = AddWeightI(w[key], quick::ElementWeight(e.Value, e.Factor, mg));
    }
    m_chainId[l] = id;
    m_levelMask[l] = m_levelMask[l - 1] | std::uint64_t(1) << comp;

    // The class sums follow the entries that changed: a new entry adds a
    // term, another one replaces its old percentage.
    TLevelSums& sums = m_levelSums[l];
    sums = m_levelSums[l - 1];
    const int oldLength = m_levelTailLength[l - 1];
    for (size_t k = 0; k < p.Keys.size(); ++k) {
      const size_t key = size_t(p.Keys[k]);
      const int water = m_plan.KeyWater[key];
      const int at = water >= 0 ? water : m_tailAt[key];
      const int c = p.KeyClasses[k];
      if (at >= oldLength) sums.Count3 += c == 2;
      if (!m_tailScored[size_t(at)]) continue;
      const TSpelling& sp = m_plan.Spellings[size_t(m_tailSpelling[size_t(at)])];
      const float weight = water >= 0 ? AddWeightI(m_plan.Water[size_t(water)].Weight, w[key]) : w[key];
      const float old = tailX[key];
      tailX[key] = EntryPrecision(sp, weight);
      quick::TClassSum& sum = sums.Sums[c];
      if (at >= oldLength)
        sum.Add(tailX[key]);
      else
        sum.Replace(old, tailX[key]);
    }
    m_levelTailLength[l] = length;
  }

  // The tail's class sums at level 0 (the water's entries).
  void SumWater() {
    TLevelSums& s = m_levelSums[0];
    s = TLevelSums{};
    for (int i = 0; i < m_levelTailLength[0]; ++i) {
      const int key = m_tailKey[size_t(i)];
      const int c = m_plan.KeyClass[size_t(key)];
      if (c == 2) ++s.Count3;
      if (m_tailScored[size_t(i)]) s.Sums[c].Add(m_levelTailX[size_t(key)]);
    }
  }

  void SetLevel(int level) {
    m_level = level;
    m_bounds.SetStaying(m_levelSums[size_t(level)].Sums, m_plan.MaxClassCount);
  }

  // The mix with component `comp` and the loaded candidate: the candidate's
  // additions to the component's scored entries, the count of class-3
  // entries, and the tail's class sums in double without the entries the
  // component takes over (their number and magnitude stay counted: bounds
  // only grow with them; a group outside the tail takes off 0).
  void SetMix(int comp) {
    const TCompPlan& p = m_plan.Comps[size_t(comp)];
    m_comp = &p;
    m_exactReady = false;
    const size_t l = size_t(m_level);
    const char* has = &m_levelHas[l * m_keys];
    const float* w = &m_levelWeight[l * m_keys];
    const float* tailX = &m_levelTailX[l * m_keys];
    for (size_t a = 0; a < p.Active.size(); ++a) {
      const size_t key = size_t(p.Active[a].Key);
      m_addHas[a] = has[key];
      m_add[a] = w[key];
    }
    const TLevelSums& ls = m_levelSums[l];
    m_count3 = ls.Count3;
    double sums[3] = {ls.Sums[0].Sum, ls.Sums[1].Sum, ls.Sums[2].Sum};
    for (size_t k = 0; k < p.Keys.size(); ++k) {
      const size_t key = size_t(p.Keys[k]);
      const int c = p.KeyClasses[k];
      sums[c] -= tailX[key];
      m_count3 += c == 2 && !has[key] && m_plan.KeyWater[key] < 0;
    }
    m_bounds.SetMix(sums, p.ClassCount, p.Allowances, m_count3, m_plan.HundredOverCount[size_t(m_count3)]);
  }

  // Bounds of the score of step i of 0.01 (i < kTableSteps).
  quick::TEstimate BoundScore(std::uint32_t i) const {
    const TCompPlan& p = *m_comp;
    const size_t nActive = p.Active.size();
    const float* w = &p.TableWeight[size_t(i) * nActive];
    const float* pr = &p.TablePrecision[size_t(i) * nActive];
    const TActiveEntry* active = p.Active.data();
    quick::TScoreBounds::TStep step = m_bounds.Begin();
    size_t a = 0;  // the scored entries come class by class
    for (int k = 0; k < p.ClassesUsed; ++k) {
      const int c = p.Classes[k];
      double sum = m_bounds.Start(c), estimates = 0;
      for (const size_t end = a + size_t(p.ClassCount[c]); a < end; ++a) {
        if (!m_addHas[a]) {
          sum += pr[a];
          estimates += std::fabs(pr[a]);
          continue;
        }
        const TActiveEntry& en = active[a];
        const float weight = AddWeightI(w[a], m_add[a]);
        const double percent = double(weight) * en.HundredOverTarget;
        double x;
        if (!quick::EstimateRule(percent, en.Allowed, en.Edges, x))
          x = EntryPrecision(weight, en.Target, en.HundredOverTarget, en.Allowed);
        sum += x;
        estimates += std::fabs(percent);
      }
      m_bounds.AddClass(step, c, sum, estimates);
    }
    return m_bounds.End(step);
  }

  // The exact score of step i with dose `dose`.
  float ExactScore(std::uint32_t i, float dose) {
    PrepareExact();
    ++Counters.ExactScores;
    return i < std::uint32_t(kTableSteps) ? TabledScore(i) : Score(DoseToMg(dose));
  }

  // For exact scores: the tail in order per class, and the averages of the
  // classes the component has no scored entry in.
  void PrepareExact() {
    if (m_exactReady) return;
    m_exactReady = true;
    const TCompPlan& p = *m_comp;
    for (auto& t : m_tailByClass) t.clear();
    const float* tailX = &m_levelTailX[size_t(m_level) * m_keys];
    for (int i = 0; i < m_levelTailLength[size_t(m_level)]; ++i) {
      const int key = m_tailKey[size_t(i)];
      if (m_tailScored[size_t(i)] && !p.HasKey[size_t(key)])
        m_tailByClass[m_plan.KeyClass[size_t(key)]].push_back(tailX[key]);
    }
    for (int c = 0; c < 3; ++c) {
      if (!p.ByClass[c].empty()) continue;
      float sum = 0;
      for (float x : m_tailByClass[c]) sum = SumI(sum, x);
      m_fixedAverage[c] = Average(c, sum);
    }
  }

  float Average(int c, float sum) const {
    if (c < 2) return quick::ClassAverage(sum, 300, kHundredOver300);
    return quick::ClassAverage(sum, Extended(m_count3) * 100, m_plan.HundredOverCount[size_t(m_count3)]);
  }

  float TabledScore(std::uint32_t k) {
    const TCompPlan& p = *m_comp;
    const size_t nActive = p.Active.size();
    const float* w = &p.TableWeight[size_t(k) * nActive];
    const float* pr = &p.TablePrecision[size_t(k) * nActive];
    for (size_t a = 0; a < nActive; ++a) {
      const TActiveEntry& en = p.Active[a];
      m_x[a] = m_addHas[a] ? EntryPrecision(AddWeightI(w[a], m_add[a]), en.Target, en.HundredOverTarget, en.Allowed)
                           : pr[a];
    }
    return MixScore();
  }

  float Score(float mg) {
    const TCompPlan& p = *m_comp;
    const size_t nActive = p.Active.size();
    float* w = m_weights.data();
    std::fill_n(w, nActive, 0.0f);
    for (const TElem& e : p.ActiveElems)
      w[e.Active] = AddWeightI(w[e.Active], CalcElementWeightI(e.Value, e.Factor, mg));
    const float* waterAdds = m_plan.WaterAdds.data();
    for (size_t a = 0; a < nActive; ++a) {
      const TActiveEntry& en = p.Active[a];
      float x = w[a];
      for (int i = en.WaterBegin; i < en.WaterEnd; ++i) x = AddWeightI(x, waterAdds[i]);
      if (m_addHas[a]) x = AddWeightI(x, m_add[a]);
      m_x[a] = EntryPrecision(x, en.Target, en.HundredOverTarget, en.Allowed);
    }
    return MixScore();
  }

  // The score from the component's percentages (m_x) and the tail: each
  // class sum adds the component's entries, then the tail's, in mix order.
  float MixScore() const {
    const TCompPlan& p = *m_comp;
    float avg[3];
    for (int c = 0; c < 3; ++c) {
      if (p.ByClass[c].empty()) {
        avg[c] = m_fixedAverage[c];
        continue;
      }
      float sum = 0;
      for (int a : p.ByClass[c]) sum = SumI(sum, m_x[size_t(a)]);
      for (float x : m_tailByClass[c]) sum = SumI(sum, x);
      avg[c] = Average(c, sum);
    }
    return quick::WeightedScore(avg[0], avg[1], avg[2]);
  }

  const TPlan& m_plan;
  const std::atomic<bool>* m_cancel;

  // The candidate's chain by level: level 0 holds no component, level L the
  // candidate's first L components. Per level: the candidate's id, its mask
  // of components and, by key, whether it has the group, its weight and
  // the percentage of the tail's entry (0 without an entry or a target); the
  // tail of every mix with it (the water's names, then the candidate's
  // groups the water lacks, in order) has its length, class sums and count
  // of class-3 entries per level. The tail's order extends from level to
  // level, so it is shared by the levels of the chain.
  const size_t m_keys;
  int m_level = 0;   // the loaded candidate's
  int m_cached = 1;  // levels 0 .. m_cached - 1 belong to it or to an ancestor
  std::vector<std::uint32_t> m_chainId;
  std::vector<std::uint64_t> m_levelMask;
  std::vector<char> m_levelHas;      // [level * m_keys + key]
  std::vector<float> m_levelWeight;  // [level * m_keys + key]
  std::vector<float> m_levelTailX;   // [level * m_keys + key]
  std::vector<int> m_tailKey, m_tailSpelling;  // by tail index
  std::vector<char> m_tailScored;              // by tail index: the entry has a target
  std::vector<int> m_tailAt;                   // by key: tail index of a group the water lacks
  std::vector<int> m_levelTailLength;
  struct TLevelSums {
    quick::TClassSum Sums[3];  // the tail's scored entries per class
    int Count3 = 0;
  };
  std::vector<TLevelSums> m_levelSums;

  // The mix.
  const TCompPlan* m_comp = nullptr;
  int m_count3 = 0;
  quick::TScoreBounds m_bounds;
  bool m_exactReady = false;
  std::vector<char> m_addHas;
  std::vector<float> m_add, m_weights, m_x;
  std::vector<float> m_tailByClass[3];
  float m_fixedAverage[3] = {};
};

}  // namespace

// ---------------------------------------------------------------------------
// The search

class TSearchEngine {
 public:
  TSearchEngine(std::shared_ptr<const TSearchSnapshot> snapshot, const TSearchOptions& options)
      : m_snap(std::move(snapshot)), m_opt(options) {
    m_result.m_snapshot = m_snap;
    m_n = int(m_snap->Components.size());
    if (m_n > 64) throw std::invalid_argument("CalculateBestStuffs: more than 64 components");
    const std::size_t maxByMemory = m_opt.MemoryLimit / TSearchResult::kCandidateBytes;
    m_maxCandidates = std::min<std::size_t>(maxByMemory, TSearchResult::Store::kNoParent - 1);
    TPlanBuilder(*m_snap, m_plan).Build();
    int threads = m_opt.Threads > 0 ? m_opt.Threads : int(std::thread::hardware_concurrency());
    threads = std::max(1, std::min(threads, 256));
    m_pool = std::make_unique<TWorkerPool>(threads);
    for (int w = 0; w < m_pool->Size(); ++w)
      m_eval.push_back(std::make_unique<TEvaluator>(m_plan, m_n, m_opt.Cancel));
  }

  TSearchResult Run() {
    m_result.m_sizeStart = {0};
    if (m_n > 0 && Phase1()) Phase2();
    for (const auto& e : m_eval) {
      m_result.m_extensions += e->Counters.Extensions;
      m_result.m_scoreSteps += e->Counters.ScoreSteps;
      m_result.m_exactScoreSteps += e->Counters.ExactScores;
    }
    return std::move(m_result);
  }

 private:
  bool Cancelled() const { return m_opt.Cancel && m_opt.Cancel->load(std::memory_order_relaxed); }

  bool Append(std::uint32_t parent, int comp, float dose, float score) {
    TSearchResult::Store& store = *m_result.m_store;
    if (store.count >= m_maxCandidates) {
      m_result.m_end = TSearchEnd::MemoryLimit;
      return false;
    }
    try {
      store.Append(parent, comp, dose, score);
    } catch (const std::bad_alloc&) {
      // The machine ran out before the ceiling did: stop the same way.
      m_result.m_end = TSearchEnd::MemoryLimit;
      return false;
    }
    return true;
  }

  void Report(int position, int phase, int pass, std::uint64_t done, std::uint64_t total,
              bool intermediate = false) {
    if (!m_opt.Progress) return;
    TSearchProgress p;
    p.Intermediate = intermediate;
    p.Position = position;
    p.Phase = phase;
    p.Pass = pass;
    p.PassDone = done;
    p.PassTotal = total;
    p.Candidates = m_result.m_store->count;
    for (const auto& e : m_eval) {
      p.Extensions += e->Counters.Extensions;
      p.ScoreSteps += e->Counters.ScoreSteps;
    }
    m_position = position;
    m_lastReport = std::chrono::steady_clock::now();
    m_opt.Progress(p);
  }

  // Every component alone; the candidates are appended in component order.
  bool Phase1() {
    struct R {
      float Dose = 0, Score = 0;
      bool Done = false;
    };
    std::vector<R> r(static_cast<size_t>(m_n));
    m_pool->Run(m_n, 1, [&](int w, int begin, int end) {
      TEvaluator& ev = *m_eval[size_t(w)];
      ev.LoadNoCandidate();
      for (int k = begin; k < end; ++k) {
        if (Cancelled()) return;
        ev.Aborted = false;
        ev.Single(k, r[size_t(k)].Dose, r[size_t(k)].Score);
        r[size_t(k)].Done = !ev.Aborted;
      }
    });
    for (int k = 0; k < m_n; ++k) {
      if (!r[size_t(k)].Done) {
        m_result.m_end = TSearchEnd::Cancelled;
        return false;
      }
      if (r[size_t(k)].Score > 0 && !Append(TSearchResult::Store::kNoParent, k, r[size_t(k)].Dose, r[size_t(k)].Score))
        return false;
      Report(SearchProgressAfterComponent(k, m_n), 1, -1, 0, 0);
    }
    m_result.m_sizeStart.push_back(int(m_result.m_store->count));
    return true;
  }

  bool Phase2() {
    const TSearchResult::Store& store = *m_result.m_store;
    float last = 0;
    // Candidates are extended in blocks; within a block the workers claim
    // batches of consecutive candidates (which mostly share their parent),
    // and each batch collects the extensions that score above their
    // candidate, the only ones the keep rule can take.
    constexpr std::uint32_t kBlock = 4096;
    constexpr int kBatch = 32;
    struct TKeepable {
      std::uint32_t Local;
      int Comp;
      float Dose, Score;
    };
    struct alignas(64) TBatchOut {
      std::vector<TKeepable> Items;
    };
    std::vector<TBatchOut> outs(kBlock / kBatch);
    for (int p = 0; p < m_n; ++p) {
      const std::uint32_t first = std::uint32_t(m_result.m_sizeStart[size_t(p)]);
      const std::uint32_t end = std::uint32_t(m_result.m_sizeStart[size_t(p) + 1]);
      for (std::uint32_t c0 = first; c0 < end; c0 += kBlock) {
        const std::uint32_t c1 = std::min(end, c0 + kBlock);
        const int count = int(c1 - c0);
        std::atomic<bool> aborted{false};
        m_pool->Run(count, kBatch, [&](int w, int begin, int stop) {
          std::vector<TKeepable>& out = outs[size_t(begin / kBatch)].Items;
          out.clear();
          if (Cancelled()) {
            aborted = true;
            return;
          }
          TEvaluator& ev = *m_eval[size_t(w)];
          ev.Aborted = false;
          for (int local = begin; local < stop; ++local) {
            const std::uint32_t c = c0 + std::uint32_t(local);
            ev.LoadCandidate(store, c, p + 1);
            const float candScore = store.Score(c);
            for (int j = 0; j < m_n; ++j) {
              if (ev.CandidateHas(j)) continue;
              ++ev.Counters.Extensions;
              float dose, score;
              ev.Extend(j, candScore, dose, score);
              if (ev.Aborted) {
                aborted = true;
                return;
              }
              if (score > candScore) out.push_back(TKeepable{std::uint32_t(local), j, dose, score});
            }
          }
        });
        if (aborted) {
          m_result.m_end = TSearchEnd::Cancelled;
          return false;
        }
        // The keep rule, in list order.
        for (int b = 0; b * kBatch < count; ++b) {
          for (const TKeepable& k : outs[size_t(b)].Items) {
            if (k.Score == last) continue;
            if (!Append(c0 + k.Local, k.Comp, k.Dose, k.Score)) return false;
            last = k.Score;
          }
        }
        if (c1 < end && std::chrono::steady_clock::now() - m_lastReport > std::chrono::milliseconds(50))
          Report(m_position, 2, p, c1 - first, end - first, true);
      }
      m_result.m_sizeStart.push_back(int(store.count));
      Report(SearchProgressAfterPass(p, m_n), 2, p, end - first, end - first);
      if (Cancelled()) {
        m_result.m_end = TSearchEnd::Cancelled;
        return false;
      }
    }
    return true;
  }

  std::shared_ptr<const TSearchSnapshot> m_snap;
  TSearchOptions m_opt;
  int m_n = 0;
  std::size_t m_maxCandidates = 0;
  TPlan m_plan;
  std::unique_ptr<TWorkerPool> m_pool;
  std::vector<std::unique_ptr<TEvaluator>> m_eval;
  TSearchResult m_result;
  int m_position = 0;
  std::chrono::steady_clock::time_point m_lastReport = std::chrono::steady_clock::now();
};

TSearchResult CalculateBestStuffs(std::shared_ptr<const TSearchSnapshot> snapshot, const TSearchOptions& options) {
  if (!snapshot) throw std::invalid_argument("CalculateBestStuffs: no snapshot");
  return TSearchEngine(std::move(snapshot), options).Run();
}
