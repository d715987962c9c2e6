#pragma once
// Best-solution search: from the checked components, mixes and doses that
// match the nutrition system of the components tab together with its water.
//
// Use from the window (through the document's TDocument::SearchStartError
// and TDocument::TakeSearchSnapshot, which pass the components tab's tables):
//   1. SearchStartError(...) -> the message to show, or empty;
//   2. TakeSearchSnapshot(...) on the window's thread (numbers the rows'
//      column "UID" and copies every input the search reads);
//   3. CalculateBestStuffs(snapshot, options) on a worker thread; it reads
//      only the snapshot, reports progress through a callback and honours a
//      cancel flag within a fraction of a second;
//   4. the returned TSearchResult lists the candidates without copying them
//      (Listed, SortByScoreDescending, Score, ComponentCount, Components,
//      RowObject);
//   5. ChooseSearchResult(components, result.Components(i)) when the user
//      picks a result row.
#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "calc/unt_search_types.h"

class TComboModel;
class TInspectorModel;
class TGridModel;

// ---- loaders ----

// Entries := one per element of a nutrition system or water: Name, Group and
// Weight (the mg per litre of the element's text; 0 when it is no number).
void LoadSystemToContainer(const TZVSoilComponent& record, TiElementContainer& container);
// Entries := one per element of a component: Name, Group, Value (percent)
// and Factor.
void LoadComponentToContainer(const TZVSoilComponent& component, TiElementContainer& container);
// Entries := one per item of the overdose inspector after its header item:
// Name is the symbol of the item's element, Precision the whole-number limit.
void LoadOverdoseLimitsI(const TInspectorModel& inspector, TiElementContainer& container);

// ---- container operations ----

// Weighs every entry for `w` mg of fertiliser per litre, then replaces the
// container with one entry per group in order of first appearance.
void WeighContainer(TiElementContainer& container, float w);
// Adds each entry's weight of `source` to the entry of `dest` with the same
// name, appended when missing.
void AddElementsByName(const TiElementContainer& source, TiElementContainer& dest);
// Score of a container against the targets in single precision; writes the
// entries' percentages, returns the score (possibly negative).
float CalcContainerPrecisionI(const TiElementContainer& targets, const TiElementContainer& overdose,
                              TiElementContainer& container);

// ---- dose steppers ----

// One component alone, steps of 0.001: the dose and score of the last step
// before the score stops rising (both 0 when the first step stops).
void EvaluateSingleComponent(const TiElementContainer& targets, const TiElementContainer& overdose,
                             const TiElementContainer& water, const TiElementContainer& component,
                             float& dose, float& score);
// One more component for a candidate, steps of 0.01; also stops when the
// score falls below the candidate's own.
void EvaluateExtension(const TiElementContainer& targets, const TiElementContainer& overdose,
                       const TiElementContainer& water, const TiElementContainer& candidate,
                       const TiElementContainer& component, float& dose, float& score);

// ---- the command's checks and the snapshot ----

inline constexpr int kMaxSearchComponents = 20;

// The message that stops the command before the settings dialog: too many
// checked rows of the component grid (counted in row order), none checked,
// or no system chosen in `systemCombo` (cbb2). Empty when the search may
// start.
QString SearchStartError(const TGridModel& components, const TComboModel& systemCombo);

// Everything the search reads, copied from the components tab so that the
// search can run on another thread.
struct TSearchSnapshot {
  TiElementContainer Targets;   // the system of cbb2
  TiElementContainer Water;     // the water of cbWater2 when its index is above 0, else empty
  TiElementContainer Overdose;  // the overdose inspector's limits
  TAiElementContainers Components;  // the checked rows in row order, Uid 1, 2, ...
};

// Numbers column 7 ("UID") of the component grid (1, 2, ... over the
// checked rows in row order, -1 on the others) and loads the snapshot: the
// system of `systemCombo` (cbb2), the water of `waterCombo` (cbWater2) and
// the limits of the overdose inspector.
TSearchSnapshot TakeSearchSnapshot(TGridModel& components, const TComboModel& systemCombo,
                                   const TComboModel& waterCombo, const TInspectorModel& overdose);

// Choosing a result: every row of the components grid is unchecked with
// dose 0, then each row whose column "UID" holds the number of one of the
// result's components is checked with that component's dose cut to three
// decimals (the text of FormatDose3 read back). Rows without such a number
// (added after the search) stay unchecked. One update bracket.
void ChooseSearchResult(TGridModel& components, const TAiComponents& result);

// ---- the search ----

// Progress bar positions (0 to 100) after component k of phase 1 and after
// pass p of phase 2, for n checked components.
int SearchProgressAfterComponent(int k, int n);
int SearchProgressAfterPass(int p, int n);

struct TSearchProgress {
  int Position = 0;  // the progress bar's position, 0 to 100
  int Phase = 1;     // 1: components alone, 2: extensions
  int Pass = -1;     // pass of phase 2 (its candidates hold Pass + 1 components)
  std::uint64_t PassDone = 0, PassTotal = 0;  // candidates of this pass extended so far / in all
  std::uint64_t Candidates = 0, Extensions = 0, ScoreSteps = 0;
  // A report inside a pass (counts only; Position unchanged). The others
  // are the progress bar's positions: after each component of phase 1 and
  // after each pass.
  bool Intermediate = false;
};

// How a search ended. A stopped search keeps the candidates found so far:
// always the first ones a complete search keeps, in the same order (a block
// of candidates whose extensions were being evaluated when the cancel came
// is dropped whole).
enum class TSearchEnd {
  Complete,
  Cancelled,    // the cancel flag was seen
  MemoryLimit,  // the candidate storage reached its ceiling (or memory ran out)
};

struct TSearchOptions {
  // Ceiling of the candidate storage (kCandidateBytes per candidate).
  std::size_t MemoryLimit = std::size_t(2) << 30;
  // Worker threads for the extensions of a pass; 0: one per hardware thread.
  int Threads = 0;
  // Polled inside the passes and the dose steppers.
  const std::atomic<bool>* Cancel = nullptr;
  // Called on the searching thread at every position of the progress bar and
  // after each block of candidates in a pass.
  std::function<void(const TSearchProgress&)> Progress;
};

// The candidates of one search, stored compactly: each is its parent (the
// candidate it extends, or none), the component it adds with its dose, and
// its score. Read-only once returned; safe to read from any thread.
class TSearchResult {
 public:
  static constexpr std::size_t kCandidateBytes = 13;

  TSearchResult();
  ~TSearchResult();
  TSearchResult(TSearchResult&&) noexcept;
  TSearchResult& operator=(TSearchResult&&) noexcept;

  // Candidates in the search's order: phase 1 first, then the extensions in
  // the order they were kept.
  int Count() const;
  float Score(int i) const;
  int ComponentCount(int i) const;
  int Parent(int i) const;           // -1 for a component alone
  int AddedComponent(int i) const;   // index into the snapshot's Components
  float AddedDose(int i) const;
  // The candidate's components (UID and dose) in its order.
  TAiComponents Components(int i) const;
  // The candidate as the search holds it: components, summed element weights
  // per group (without the water) and the score.
  TiElementContainer Candidate(int i) const;
  // A result row's object: a new incapsulator holding Candidate(i).
  TMiniStuffIncapsulatorPtr RowObject(int i) const;

  // The results step: indexes of the candidates whose score is minPrecision
  // or more, in the search's order.
  std::vector<std::uint32_t> Listed(int minPrecision) const;
  // Stable sort of candidate indexes by score, best first (equal scores keep
  // their order).
  void SortByScoreDescending(std::vector<std::uint32_t>& rows) const;

  TSearchEnd End() const { return m_end; }
  bool Incomplete() const { return m_end != TSearchEnd::Complete; }
  std::uint64_t Extensions() const { return m_extensions; }
  std::uint64_t ScoreSteps() const { return m_scoreSteps; }
  // Score steps whose score was computed exactly; the others were decided
  // by bounds of their score.
  std::uint64_t ExactScoreSteps() const { return m_exactScoreSteps; }
  // Bytes the candidates take (kCandidateBytes each) and bytes allocated.
  std::size_t StorageBytes() const;
  std::size_t AllocatedBytes() const;
  const TSearchSnapshot& Snapshot() const { return *m_snapshot; }

 private:
  friend class TSearchEngine;
  struct Store;
  std::unique_ptr<Store> m_store;
  std::shared_ptr<const TSearchSnapshot> m_snapshot;
  std::vector<int> m_sizeStart;  // first candidate holding s + 1 components, per s
  TSearchEnd m_end = TSearchEnd::Complete;
  std::uint64_t m_extensions = 0, m_scoreSteps = 0, m_exactScoreSteps = 0;
};

// Runs the search over the snapshot. The snapshot must hold at least one
// component; with no targets nothing scores and the result is empty.
TSearchResult CalculateBestStuffs(std::shared_ptr<const TSearchSnapshot> snapshot,
                                  const TSearchOptions& options = {});
