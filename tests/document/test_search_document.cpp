// The document's side of the best-solution search: the results step, the
// closing sort and choosing a result.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "document/document.h"
#include "grid/table_columns.h"
#include "model/UnitFloatDecimals.h"
#include "support/search_document.h"
#include "support/test_support.h"

namespace {

// A document whose comparison tree only records the calls.
class RecordingDocument : public TDocument {
 public:
  std::vector<bool> compareRebuilds;
  void CompareComponentsWithSystem(bool rebuild) override {
    compareRebuilds.push_back(rebuild);
    TDocument::CompareComponentsWithSystem(rebuild);
  }
};

TEST(SearchDocument, ChoosingAResultRowChecksItsComponentsWithTruncatedDoses) {
  RecordingDocument d;
  nvdata::FillSearchDocument(d, 4, 1);  // unchecked, checked, unchecked, checked ...
  TGridModel& g = d.nxtgrdComponents;
  auto snapshot = std::make_shared<const TSearchSnapshot>(d.TakeSearchSnapshot());
  TSearchOptions o;
  o.Threads = 2;
  d.ShowSearchResults(std::make_shared<const TSearchResult>(CalculateBestStuffs(snapshot, o)), 0);
  d.SortSearchResults();
  const TSearchResultsTable& t = d.SearchResults;
  ASSERT_GT(t.RowCount(), 4);
  for (int row = 1; row < t.RowCount(); ++row) ASSERT_GE(t.Score(row - 1), t.Score(row));

  // The user's state before choosing: another dose on an unchecked row, and
  // a checked row added after the search (it has no search number).
  g.SetCellFloat(ComponentsCol::Dose, 0, 2);
  const int added = nvdata::AddFertiliserRow(d, 6, true);
  g.SetCellFloat(ComponentsCol::Dose, added, 1.5);

  // The best result with the most components.
  int row = 0;
  for (int i = 0; i < std::min(t.RowCount(), 50); ++i)
    if (t.ComponentCount(i) > t.ComponentCount(row)) row = i;
  const TAiComponents chosen = t.Components(row);
  ASSERT_GE(chosen.size(), 2u);
  d.compareRebuilds.clear();
  d.ChooseSearchResultRow(row);

  std::set<int> checkedRows;
  for (const TiComponent& c : chosen) {
    int r = -1;
    for (int i = 0; i < g.RowCount(); ++i)
      if (g.CellInt(ComponentsCol::SearchNo, i) == int(c.UID)) r = i;
    ASSERT_GE(r, 0);
    checkedRows.insert(r);
    EXPECT_TRUE(g.CellBool(ComponentsCol::Use, r));
    // Cut to three decimals, never rounded up.
    const double written = g.CellFloat(ComponentsCol::Dose, r);
    EXPECT_EQ(written, double(TextToFloatDef(FormatDose3(c.Weight), 0))) << r;
    EXPECT_LE(written, double(c.Weight));
    EXPECT_GT(written, double(c.Weight) - 0.001);
  }
  for (int i = 0; i < g.RowCount(); ++i) {
    if (checkedRows.count(i)) continue;
    EXPECT_FALSE(g.CellBool(ComponentsCol::Use, i)) << i;
    EXPECT_EQ(g.CellFloat(ComponentsCol::Dose, i), 0.0) << i;
  }
  EXPECT_EQ(d.compareRebuilds, std::vector<bool>{true}) << "the tree is built anew";
  EXPECT_NE(d.ComponentsMatchText, Q("0%")) << "the match label follows the chosen mix";

  // Rows out of range choose nothing.
  g.SetCellBool(ComponentsCol::Use, added, true);
  for (int bad : {-1, t.RowCount()}) d.ChooseSearchResultRow(bad);
  EXPECT_TRUE(g.CellBool(ComponentsCol::Use, added));
  EXPECT_EQ(d.compareRebuilds.size(), 1u);
}

}  // namespace
