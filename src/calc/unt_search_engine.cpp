// The best-solution search over a snapshot, fast.
//
// The results are those of the plain container algorithm (unt_search.cpp),
// bit for bit; only the bookkeeping differs:
// - Every group or water name is resolved once to an integer key (its text
//   with the Latin letters lowered, which is how the containers look entries
//   up) and every exact spelling to a record of its target, allowance and
//   score class (the target and allowance look-ups are case-sensitive).
// - A candidate is stored as (parent, added component, dose, score); its
//   element weights are replayed from that chain when it is extended. The
//   replay performs the same float operations in the same order as the
//   container algorithm, so the weights are identical.
// - A mix is laid out once per extension in the container algorithm's entry
//   order: the component's groups, then the water's new names, then the
//   candidate's new groups. Only the component's entries change with the
//   dose; the percentages of the others are computed once. Entries without
//   a target add 0 to their class sum, which never changes a sum (a sum is
//   never -0), so they are skipped.
// - The extensions of a block of candidates are evaluated on worker threads;
//   the keep rule is then applied on the searching thread in list order.
#include <QHash>

#include <algorithm>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

#include "calc/radix_sort.h"
#include "calc/unt_search.h"
#include "model/unt_strings.h"

// ---------------------------------------------------------------------------
// Candidate storage

struct TSearchResult::Store {
  static constexpr int kShift = 16;
  static constexpr std::uint32_t kBlock = 1u << kShift;
  static constexpr std::uint32_t kNoParent = std::numeric_limits<std::uint32_t>::max();
  struct Block {
    std::uint32_t parent[kBlock];
    float score[kBlock];
    float dose[kBlock];
    std::uint8_t comp[kBlock];
  };
  std::vector<std::unique_ptr<Block>> blocks;
  std::uint32_t count = 0;

  void Append(std::uint32_t parent, int comp, float dose, float score) {
    const std::uint32_t b = count >> kShift, o = count & (kBlock - 1);
    if (b == blocks.size()) blocks.push_back(std::make_unique<Block>());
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
std::size_t TSearchResult::AllocatedBytes() const { return m_store->blocks.size() * sizeof(Store::Block); }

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

  // Runs body(worker, item) once for every item in [0, count) on all
  // threads, the calling one included (worker 0); returns when all are done.
  template <class F>
  void Run(int count, F&& body) {
    if (m_threads.empty() || count <= 1) {
      for (int i = 0; i < count; ++i) body(0, i);
      return;
    }
    std::function<void(int, int)> job = body;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_job = &job;
      m_count = count;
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
  void Work(int worker, const std::function<void(int, int)>& job) {
    for (;;) {
      const int i = m_next.fetch_add(1);
      if (i >= m_count) break;
      job(worker, i);
    }
  }
  void Loop(int worker) {
    std::uint64_t seen = 0;
    for (;;) {
      const std::function<void(int, int)>* job;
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
  const std::function<void(int, int)>* m_job = nullptr;
  int m_count = 0;
  std::atomic<int> m_next{0};
  int m_busy = 0;
  std::uint64_t m_generation = 0;
  bool m_stop = false;
};

// ---------------------------------------------------------------------------
// The compiled inputs

struct TSpelling {
  float Target = 0;   // first target with exactly this name and a positive weight
  bool HasTarget = false;
  float Allowed = 0;  // whole-number allowance (0 when none)
  int Class = 2;
};

struct TElem {
  float Value, Factor;
  int Key, Spelling;  // of the element's group, for the candidate replay
  int Active;         // index among the component's scored entries, -1 when its entry has no target
};

struct TActiveEntry {
  float Target, Allowed;
  int Class;
  int WaterBegin, WaterEnd;  // the water's additions, in order
};

struct TWaterEntry {  // a water name the component lacks
  int Key, Spelling;
  float Weight;  // its additions summed from 0
};

struct TCompPlan {
  std::vector<TElem> Elems;            // in the component's element order
  std::vector<TElem> ActiveElems;      // the elements whose entry has a target
  std::vector<TActiveEntry> Active;    // the component's entries that have a target, in order
  std::vector<TWaterEntry> WaterOnly;  // after the component's entries, in order
  std::vector<int> KeyPos;  // per key: -1, or the component entry's Active index (>= 0, or
                            // kInactive), or kWaterOnly + the water entry's index
  int Count3 = 0;           // class-3 entries among the component's and water's
  // The first kTableSteps steps of 0.01: per step and scored entry, the
  // entry's weight before the candidate's addition and its percentage when
  // the candidate adds nothing to it ([step * Active.size() + entry]).
  std::vector<float> TableWeight, TablePrecision;
};
constexpr int kInactive = -2;
constexpr int kWaterOnlyBase = 1 << 20;

constexpr int kTableSteps = 2048;

struct TPlan {
  float ExtensionDose[kTableSteps];  // the dose after each step of 0.01
  std::vector<TSpelling> Spellings;
  std::vector<float> WaterAdds;
  std::vector<TCompPlan> Comps;
  int Keys = 0;
};

class TPlanBuilder {
 public:
  TPlanBuilder(const TSearchSnapshot& s, TPlan& plan) : m_s(s), m_plan(plan) {}

  void Build() {
    const int n = int(m_s.Components.size());
    // Keys first, so that every component's key table has the final size.
    for (const TiElementContainer& c : m_s.Components)
      for (const TiElement& e : c.Elements) Key(e.Group);
    for (const TiElement& w : m_s.Water.Elements) Key(w.Name);
    m_plan.Keys = int(m_keys.size());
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
    return id;
  }
  int Spelling(const QString& name) {
    auto it = m_spellings.constFind(name);
    if (it != m_spellings.constEnd()) return *it;
    TSpelling sp;
    for (const TiElement& t : m_s.Targets.Elements) {
      if (t.Name == name && t.Weight > 0) {
        sp.Target = t.Weight;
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
    sp.Class = ScoreClassI(name);
    const int id = int(m_plan.Spellings.size());
    m_plan.Spellings.push_back(sp);
    m_spellings.insert(name, id);
    return id;
  }

  void BuildComp(const TiElementContainer& c, TCompPlan& p) {
    struct Entry {
      int Key, Spelling;
      std::vector<float> Water;
    };
    std::vector<Entry> entries;
    std::vector<int> pos(size_t(m_plan.Keys), -1);
    for (const TiElement& e : c.Elements) {
      TElem el{e.Value, e.Factor, Key(e.Group), Spelling(e.Group), -1};
      if (pos[size_t(el.Key)] < 0) {
        pos[size_t(el.Key)] = int(entries.size());
        entries.push_back(Entry{el.Key, el.Spelling, {}});
      }
      el.Active = pos[size_t(el.Key)];  // entry index for now
      p.Elems.push_back(el);
    }
    const size_t nComp = entries.size();
    for (const TiElement& w : m_s.Water.Elements) {
      const int k = Key(w.Name);
      if (pos[size_t(k)] < 0) {
        pos[size_t(k)] = int(entries.size());
        entries.push_back(Entry{k, Spelling(w.Name), {}});
      }
      entries[size_t(pos[size_t(k)])].Water.push_back(w.Weight);
    }
    // The component's entries with a target are the scored ones.
    std::vector<int> activeOf(nComp, kInactive);
    p.KeyPos.assign(size_t(m_plan.Keys), -1);
    for (size_t i = 0; i < entries.size(); ++i) {
      const Entry& en = entries[i];
      const TSpelling& sp = m_plan.Spellings[size_t(en.Spelling)];
      if (sp.Class == 2) ++p.Count3;
      if (i < nComp) {
        if (sp.HasTarget) {
          activeOf[i] = int(p.Active.size());
          TActiveEntry a{sp.Target, sp.Allowed, sp.Class, int(m_plan.WaterAdds.size()), 0};
          m_plan.WaterAdds.insert(m_plan.WaterAdds.end(), en.Water.begin(), en.Water.end());
          a.WaterEnd = int(m_plan.WaterAdds.size());
          p.Active.push_back(a);
        }
        p.KeyPos[size_t(en.Key)] = activeOf[i];
      } else {
        float w = 0;
        for (float x : en.Water) w = AddWeightI(w, x);
        p.KeyPos[size_t(en.Key)] = kWaterOnlyBase + int(p.WaterOnly.size());
        p.WaterOnly.push_back(TWaterEntry{en.Key, en.Spelling, w});
      }
    }
    for (TElem& el : p.Elems) {
      el.Active = activeOf[size_t(el.Active)];
      if (el.Active >= 0) p.ActiveElems.push_back(el);
    }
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
        p.TablePrecision[size_t(k) * nActive + a] = OverdoseRuleI(TargetPercentI(w[a], en.Target), en.Allowed);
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
};

struct TTailItem {
  int Class;
  float Precision;
};

class alignas(64) TEvaluator {
 public:
  TEvaluator(const TPlan& plan, const std::atomic<bool>* cancel) : m_plan(plan), m_cancel(cancel) {
    size_t maxActive = 1, maxWater = 1;
    for (const TCompPlan& c : plan.Comps) {
      maxActive = std::max(maxActive, c.Active.size());
      maxWater = std::max(maxWater, c.WaterOnly.size());
    }
    m_candHas.assign(maxActive, 0);
    m_candAdd.assign(maxActive, 0);
    m_weights.assign(maxActive, 0);
    m_waterWeight.assign(maxWater, 0);
    m_candPos.assign(size_t(plan.Keys), -1);
    m_tail.reserve(size_t(plan.Keys) + maxWater);
    m_candKey.reserve(size_t(plan.Keys));
    m_candSpelling.reserve(size_t(plan.Keys));
    m_candWeight.reserve(size_t(plan.Keys));
    m_candOnly.reserve(size_t(plan.Keys));
  }

  TCounters Counters;
  bool Aborted = false;  // the cancel flag stopped a stepper

  // The candidate's entries: AddComponentWithElementsWeight for each of its
  // components in order, onto an empty candidate.
  void LoadCandidate(const int* comps, const float* doses, int count) {
    for (int key : m_candKey) m_candPos[size_t(key)] = -1;
    m_candKey.clear();
    m_candSpelling.clear();
    m_candWeight.clear();
    for (int c = 0; c < count; ++c) {
      const float mg = DoseToMg(doses[c]);
      for (const TElem& e : m_plan.Comps[size_t(comps[c])].Elems) {
        int& pos = m_candPos[size_t(e.Key)];
        if (pos < 0) {
          pos = int(m_candKey.size());
          m_candKey.push_back(e.Key);
          m_candSpelling.push_back(e.Spelling);
          m_candWeight.push_back(0);
        }
        m_candWeight[size_t(pos)] = AddWeightI(m_candWeight[size_t(pos)], CalcElementWeightI(e.Value, e.Factor, mg));
      }
    }
  }

  // EvaluateSingleComponent (withCandidate false) or EvaluateExtension of the
  // loaded candidate with score `candScore`.
  void Evaluate(int comp, bool withCandidate, float candScore, float& dose, float& score) {
    Prepare(comp, withCandidate);
    float d = 0, s = 0, previous = 0, best = 0;
    std::uint32_t k = 0;  // steps taken
    for (;;) {
      previous = s;
      if (withCandidate && k < std::uint32_t(kTableSteps)) {
        d = m_plan.ExtensionDose[k];
        s = TabledScore(k);
      } else {
        d = NextDose(d, withCandidate ? kExtensionDoseStep : kSingleDoseStep);
        s = Score(DoseToMg(d));
      }
      ++k;
      if (withCandidate && s < candScore) break;
      if (s < previous || ScoreAtOrBelowZero(s) || s == previous) break;
      best = d;
      if ((k & 255) == 0 && m_cancel && m_cancel->load(std::memory_order_relaxed)) {
        Aborted = true;
        break;
      }
    }
    Counters.ScoreSteps += k;
    dose = best;
    score = previous;
  }

 private:
  void Prepare(int comp, bool withCandidate) {
    m_comp = &m_plan.Comps[size_t(comp)];
    const TCompPlan& p = *m_comp;
    const size_t nActive = p.Active.size();
    std::fill_n(m_candHas.begin(), nActive, 0);
    for (size_t i = 0; i < p.WaterOnly.size(); ++i) m_waterWeight[i] = p.WaterOnly[i].Weight;
    m_count3 = p.Count3;
    m_tail.clear();
    m_candOnly.clear();
    if (withCandidate) {
      for (size_t i = 0; i < m_candKey.size(); ++i) {
        const int at = p.KeyPos[size_t(m_candKey[i])];
        if (at >= kWaterOnlyBase) {
          float& w = m_waterWeight[size_t(at - kWaterOnlyBase)];
          w = AddWeightI(w, m_candWeight[i]);
        } else if (at >= 0) {
          m_candHas[size_t(at)] = 1;
          m_candAdd[size_t(at)] = m_candWeight[i];
        } else if (at == -1) {
          m_candOnly.push_back(int(i));
        }
        // kInactive: the component's entry has no target; what is added to it never counts.
      }
    }
    // The entries after the component's: their percentages do not depend on the dose.
    for (size_t i = 0; i < p.WaterOnly.size(); ++i) AddTail(p.WaterOnly[i].Spelling, m_waterWeight[i]);
    for (int i : m_candOnly) {
      const TSpelling& sp = m_plan.Spellings[size_t(m_candSpelling[size_t(i)])];
      if (sp.Class == 2) ++m_count3;
      AddTail(m_candSpelling[size_t(i)], m_candWeight[size_t(i)]);
    }
  }

  void AddTail(int spelling, float weight) {
    const TSpelling& sp = m_plan.Spellings[size_t(spelling)];
    if (!sp.HasTarget) return;
    m_tail.push_back(TTailItem{sp.Class, OverdoseRuleI(TargetPercentI(weight, sp.Target), sp.Allowed)});
  }

  float TabledScore(std::uint32_t k) {
    const TCompPlan& p = *m_comp;
    const size_t nActive = p.Active.size();
    const float* w = &p.TableWeight[size_t(k) * nActive];
    const float* pr = &p.TablePrecision[size_t(k) * nActive];
    float sums[3] = {0, 0, 0};
    for (size_t a = 0; a < nActive; ++a) {
      const TActiveEntry& en = p.Active[a];
      const float x = m_candHas[a] ? OverdoseRuleI(TargetPercentI(AddWeightI(w[a], m_candAdd[a]), en.Target), en.Allowed)
                                   : pr[a];
      sums[en.Class] = SumI(sums[en.Class], x);
    }
    for (const TTailItem& t : m_tail) sums[t.Class] = SumI(sums[t.Class], t.Precision);
    return ScoreFromSumsI(sums[0], sums[1], sums[2], m_count3);
  }

  float Score(float mg) {
    const TCompPlan& p = *m_comp;
    const size_t nActive = p.Active.size();
    float* w = m_weights.data();
    std::fill_n(w, nActive, 0.0f);
    for (const TElem& e : p.ActiveElems)
      w[e.Active] = AddWeightI(w[e.Active], CalcElementWeightI(e.Value, e.Factor, mg));
    float sums[3] = {0, 0, 0};
    const float* waterAdds = m_plan.WaterAdds.data();
    for (size_t a = 0; a < nActive; ++a) {
      const TActiveEntry& en = p.Active[a];
      float x = w[a];
      for (int k = en.WaterBegin; k < en.WaterEnd; ++k) x = AddWeightI(x, waterAdds[k]);
      if (m_candHas[a]) x = AddWeightI(x, m_candAdd[a]);
      sums[en.Class] = SumI(sums[en.Class], OverdoseRuleI(TargetPercentI(x, en.Target), en.Allowed));
    }
    for (const TTailItem& t : m_tail) sums[t.Class] = SumI(sums[t.Class], t.Precision);
    return ScoreFromSumsI(sums[0], sums[1], sums[2], m_count3);
  }

  const TPlan& m_plan;
  const std::atomic<bool>* m_cancel;
  const TCompPlan* m_comp = nullptr;
  std::vector<char> m_candHas;
  std::vector<float> m_candAdd, m_weights, m_waterWeight;
  std::vector<int> m_candPos, m_candKey, m_candSpelling, m_candOnly;
  std::vector<float> m_candWeight;
  std::vector<TTailItem> m_tail;
  int m_count3 = 0;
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
    for (int w = 0; w < m_pool->Size(); ++w) m_eval.push_back(std::make_unique<TEvaluator>(m_plan, m_opt.Cancel));
  }

  TSearchResult Run() {
    m_result.m_sizeStart = {0};
    if (m_n > 0 && Phase1()) Phase2();
    for (const auto& e : m_eval) {
      m_result.m_extensions += e->Counters.Extensions;
      m_result.m_scoreSteps += e->Counters.ScoreSteps;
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
    m_pool->Run(m_n, [&](int w, int k) {
      if (Cancelled()) return;
      TEvaluator& ev = *m_eval[size_t(w)];
      ev.Aborted = false;
      ev.Evaluate(k, false, 0, r[size_t(k)].Dose, r[size_t(k)].Score);
      r[size_t(k)].Done = !ev.Aborted;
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
    TSearchResult::Store& store = *m_result.m_store;
    float last = 0;
    constexpr std::uint32_t kChunk = 4096;
    struct Ext {
      float Dose, Score;
    };
    std::vector<Ext> results;
    std::vector<std::uint64_t> masks;
    for (int p = 0; p < m_n; ++p) {
      const std::uint32_t first = std::uint32_t(m_result.m_sizeStart[size_t(p)]);
      const std::uint32_t end = std::uint32_t(m_result.m_sizeStart[size_t(p) + 1]);
      for (std::uint32_t c0 = first; c0 < end; c0 += kChunk) {
        const std::uint32_t c1 = std::min(end, c0 + kChunk);
        const int count = int(c1 - c0);
        results.resize(size_t(count) * size_t(m_n));
        masks.assign(size_t(count), 0);
        std::atomic<bool> aborted{false};
        m_pool->Run(count, [&](int w, int local) {
          if (Cancelled()) {
            aborted = true;
            return;
          }
          TEvaluator& ev = *m_eval[size_t(w)];
          int comps[64];
          float doses[64];
          int depth = 0;
          for (std::uint32_t c = c0 + std::uint32_t(local); c != TSearchResult::Store::kNoParent; c = store.Parent(c)) {
            comps[depth] = store.Comp(c);
            doses[depth] = store.Dose(c);
            ++depth;
          }
          std::reverse(comps, comps + depth);
          std::reverse(doses, doses + depth);
          std::uint64_t mask = 0;
          for (int i = 0; i < depth; ++i) mask |= std::uint64_t(1) << comps[i];
          masks[size_t(local)] = mask;
          ev.LoadCandidate(comps, doses, depth);
          const float candScore = store.Score(c0 + std::uint32_t(local));
          Ext* out = &results[size_t(local) * size_t(m_n)];
          ev.Aborted = false;
          for (int j = 0; j < m_n; ++j) {
            if (mask & (std::uint64_t(1) << j)) continue;
            ++ev.Counters.Extensions;
            ev.Evaluate(j, true, candScore, out[j].Dose, out[j].Score);
            if (ev.Aborted) {
              aborted = true;
              return;
            }
          }
        });
        if (aborted) {
          m_result.m_end = TSearchEnd::Cancelled;
          return false;
        }
        // The keep rule, in list order.
        for (int local = 0; local < count; ++local) {
          const std::uint32_t c = c0 + std::uint32_t(local);
          const float candScore = store.Score(c);
          const std::uint64_t mask = masks[size_t(local)];
          const Ext* out = &results[size_t(local) * size_t(m_n)];
          for (int j = 0; j < m_n; ++j) {
            if (mask & (std::uint64_t(1) << j)) continue;
            const float s = out[j].Score;
            if (s > candScore && s != last) {
              if (!Append(c, j, out[j].Dose, s)) return false;
              last = s;
            }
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
