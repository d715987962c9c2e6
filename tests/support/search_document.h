#pragma once
// A document set up for the best-solution search with the realistic data of
// search_data.h: fertilisers in the components table, Hoagland's solution
// chosen in cbb2, the tap water in cbWater2 and the usual allowed overdoses.
#include "support/search_data.h"
#include "document/document.h"
#include "grid/table_columns.h"

namespace nvdata {

// Appends a components row for fertiliser i (0 to 19), checked or not.
inline int AddFertiliserRow(TDocument& d, int i, bool checked) {
  TGridModel& g = d.nxtgrdComponents;
  const int r = g.AddRow();
  const TZVSoilComponentPtr rec = Fertiliser(i);
  g.SetCellObject(ComponentsCol::Use, r, rec);
  g.SetCellText(ComponentsCol::Name, r, rec->SName);
  g.SetCellBool(ComponentsCol::Use, r, checked);
  return r;
}

// The first `checked` fertilisers checked, each after `uncheckedBefore`
// unchecked rows of other fertilisers; the system, the water (item 0 is
// "(N\A)") and the overdose inspector.
inline void FillSearchDocument(TDocument& d, int checked, int uncheckedBefore = 0, bool water = true) {
  for (int i = 0; i < checked; ++i) {
    for (int u = 0; u < uncheckedBefore; ++u) AddFertiliserRow(d, (i + u + 1) % 20, false);
    AddFertiliserRow(d, i % 20, true);
  }
  d.cbb2.AddItem(QStringLiteral("Hoagland No. 2"), -1, GroupRecord("Hoagland No. 2", kHoagland));
  d.cbb2.SetSelectedIndex(0);
  d.cbWater2.AddItem(QStringLiteral("(N\\A)"));
  d.cbWater2.AddItem(QStringLiteral("Tap water"), -1, GroupRecord("Tap water", kTapWater));
  d.cbWater2.SetSelectedIndex(water ? 1 : 0);
  FillOverdose(d.nxtnspctrOverdoseElements);
}

// The checked rows of the components table.
inline std::vector<int> CheckedRows(const TDocument& d) {
  std::vector<int> rows;
  for (int r = 0; r < d.nxtgrdComponents.RowCount(); ++r)
    if (d.nxtgrdComponents.CellBool(ComponentsCol::Use, r)) rows.push_back(r);
  return rows;
}

}  // namespace nvdata
