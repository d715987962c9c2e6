// The rows of the search results grid (TSearchResultsTable): the results
// step, the closing sort and the selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "calc/unt_search_results.h"
#include "model/UnitFloatDecimals.h"
#include "support/search_data.h"
#include "support/signal_log.h"
#include "grid/table_columns.h"

namespace {

// Runs the search over a realistic snapshot of size n with two threads and returns it as a shared
// const result. The table and the test's own checks then read one object, and the Result() check
// can compare the pointer itself.
std::shared_ptr<const TSearchResult> RealisticResult(int n) {
  TSearchOptions o;
  o.Threads = 2;
  return std::make_shared<const TSearchResult>(CalculateBestStuffs(nvdata::RealisticSnapshot(n), o));
}

// The rows `before` sorted stably by `key`, in the given direction.
std::vector<std::uint32_t> StableSorted(std::vector<std::uint32_t> rows,
                                        const std::function<double(std::uint32_t)>& key, bool ascending) {
  // Descending compares key(b) < key(a) rather than negating the result, so equal keys keep their
  // input order in both directions. For example, rows a, b, c with keys 2, 1, 2 come out
  // descending as a, c, b.
  std::stable_sort(rows.begin(), rows.end(), [&](std::uint32_t a, std::uint32_t b) {
    return ascending ? key(a) < key(b) : key(b) < key(a);
  });
  return rows;
}

// Filling with a minimum of 60 emits exactly one reset and lists r->Listed(60). The row count must
// lie strictly between 10 and the result's candidate count, so the minimum really filters. Each
// row's cells must mirror its candidate.
TEST(SearchResultsTable, FillListsTheCandidatesAboveTheMinimumInSearchOrder) {
  const auto r = RealisticResult(6);
  TSearchResultsTable t;
  // The log is attached before Fill so that the fill's own rowsReset is the one counted.
  SignalLog resets(&t, &TSearchResultsTable::rowsReset);

  t.Fill(r, 60);
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(t.Result(), r);
  EXPECT_EQ(t.Rows(), r->Listed(60));
  ASSERT_GT(t.RowCount(), 10);
  ASSERT_LT(t.RowCount(), r->Count()) << "the minimum leaves some out";
  for (int row = 0; row < t.RowCount(); ++row) {
    const int c = t.CandidateAt(row);
    const float score = r->Score(c);
    ASSERT_GE(score, 60.0f);
    // The No column shows the 1-based position. ScoreKey holds the unrounded score, while the
    // Score column rounds half to even, so 72.5 shows as 72 and 73.5 as 74.
    ASSERT_EQ(t.CellText(TempStuffsCol::No, row), QString::number(row + 1));
    ASSERT_EQ(t.Score(row), score);
    ASSERT_EQ(t.CellFloat(TempStuffsCol::ScoreKey, row), double(score));
    ASSERT_EQ(t.CellText(TempStuffsCol::ScoreKey, row), TrimFloatDecimals(score));
    ASSERT_EQ(t.RoundedScore(row), int(RoundHalfEven(score)));
    ASSERT_EQ(t.CellText(TempStuffsCol::Score, row), QString::number(int(RoundHalfEven(score))));
    ASSERT_EQ(t.ComponentCount(row), r->ComponentCount(c));
    ASSERT_EQ(t.CellFloat(TempStuffsCol::Components, row), double(r->ComponentCount(c)));
    ASSERT_EQ(t.Components(row).size(), size_t(r->ComponentCount(c)));
  }

  // A row object is a fresh copy of the candidate each time it is asked for.
  const TMiniStuffIncapsulatorPtr a = t.RowObject(3), b = t.RowObject(3);
  ASSERT_TRUE(a && b);
  // Compares pointers: two requests for the same row must yield two distinct objects with equal
  // content.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->AStuff.Precision, t.Score(3));
  EXPECT_EQ(a->AStuff.Components.size(), size_t(t.ComponentCount(3)));

  // Out of range reads throw; a listing with an unknown candidate is refused whole.
  EXPECT_THROW(t.CellText(TempStuffsCol::No, t.RowCount()), std::out_of_range);
  EXPECT_THROW(t.Score(-1), std::out_of_range);
  const auto kept = t.Rows();
  // The index r->Count() is one past the last candidate, so the listing is refused and the
  // previous rows stay as they were.
  EXPECT_THROW(t.SetRows(r, {0, std::uint32_t(r->Count())}), std::out_of_range);
  EXPECT_EQ(t.Rows(), kept);

  // A null result clears the table. A minimum that no score reaches yields an empty listing rather
  // than an error.
  t.Fill(nullptr, 0);
  EXPECT_EQ(t.RowCount(), 0);
  EXPECT_EQ(t.Result(), nullptr);
  t.Fill(r, 100);
  EXPECT_EQ(t.RowCount(), 0) << "no score reaches 100";
}

// Sorts a full listing by several columns in turn, each time checking that the result equals a
// stable sort of the current order and that the selected candidate stays selected.
TEST(SearchResultsTable, SortsAreStableAndTheSelectionFollowsItsCandidate) {
  const auto r = RealisticResult(6);
  TSearchResultsTable t;
  t.Fill(r, 0);
  ASSERT_GT(t.RowCount(), 100);
  // The selection is set before the logs are attached, so only the effects of the sorts are
  // counted.
  t.SetSelectedRow(7);
  const int selected = t.CandidateAt(7);
  SignalLog resets(&t, &TSearchResultsTable::rowsReset);
  SignalLog selections(&t, &TSearchResultsTable::selectedRowChanged);

  auto count = [&](std::uint32_t c) { return double(r->ComponentCount(int(c))); };
  auto rounded = [&](std::uint32_t c) { return double(RoundHalfEven(r->Score(int(c)))); };
  auto score = [&](std::uint32_t c) { return double(r->Score(int(c))); };
  struct Step {
    const char* what;
    int col;
    bool ascending;
    std::function<double(std::uint32_t)> key;
  };
  // Each step starts from the order the previous one left: equal keys keep it.
  const Step steps[] = {
      {"rounded score descending", TempStuffsCol::Score, false, rounded},
      {"components ascending", TempStuffsCol::Components, true, count},
      {"components descending", TempStuffsCol::Components, false, count},
      {"rounded score ascending", TempStuffsCol::Score, true, rounded},
      {"hidden score ascending", TempStuffsCol::ScoreKey, true, score},
  };
  int expectedResets = 0;
  for (const Step& s : steps) {
    // The expected order is computed from the order before this step. The ASSERT_NE guards against
    // a step that leaves rows in place, which would let a do-nothing sort pass.
    const auto expected = StableSorted(t.Rows(), s.key, s.ascending);
    ASSERT_NE(expected, t.Rows()) << s.what << ": the step must move rows";
    t.SortByColumn(s.col, s.ascending);
    EXPECT_EQ(t.Rows(), expected) << s.what;
    // Each effective sort must emit exactly one rowsReset.
    EXPECT_EQ(resets.count(), ++expectedResets) << s.what;
    ASSERT_GE(t.SelectedRow(), 0);
    EXPECT_EQ(t.CandidateAt(t.SelectedRow()), selected) << s.what;
  }
  const auto before = t.Rows();
  // Sorting by the row-number column must leave the order unchanged and emit no reset.
  t.SortByColumn(TempStuffsCol::No, true);
  EXPECT_EQ(t.Rows(), before) << "the row-number column does not sort";
  EXPECT_EQ(resets.count(), expectedResets);

  // The command's sort: best first, equal scores in the order they stood.
  t.SortByColumn(TempStuffsCol::Components, true);
  const auto best = StableSorted(t.Rows(), score, false);
  t.SortByScoreDescending();
  EXPECT_EQ(t.Rows(), best);
  EXPECT_EQ(t.CandidateAt(t.SelectedRow()), selected);
  // Across all the sorts above, selectedRowChanged must never fire.
  EXPECT_TRUE(selections.count() == 0) << "sorting is no new selection";

  // A refill drops the selection. Selecting one past the last row is rejected, and the selection
  // stays -1.
  t.Fill(r, 0);
  EXPECT_EQ(t.SelectedRow(), -1) << "a new listing selects nothing";
  t.SetSelectedRow(t.RowCount());
  EXPECT_EQ(t.SelectedRow(), -1);
}

}  // namespace
